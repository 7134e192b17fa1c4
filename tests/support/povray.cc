/*
 * Runs the installed POV-Ray through a shell and gathers its exit status, printed text and image.
 * Both public render functions share one helper and differ only in the format they ask for: a PNG
 * is merely checked to exist and hold something, a PPM is also read back into memory. Where the
 * program is not found, the result keeps its status of -1 and no output.
 */
#include "support/povray.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace morwenth::testkit {

namespace {

// Between single quotes the shell treats only the quote itself as special, so each one closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'')
      result += "'\\''";
    else
      result.push_back(c);
  }
  return result + "'";
}

// A binary PPM as POV-Ray writes it: "P6", comment lines, width, height,
// 255, one blank, then the pixels. An empty picture for anything else.
Picture readPpm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  in >> magic;
  Picture picture;
  if (magic != "P6") return picture;
  int numbers[3] = {};
  for (int& n : numbers) {
    in >> std::ws;
    // A comment may stand before any of the three numbers, so this is tried anew for each.
    while (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      in >> std::ws;
    }
    in >> n;
  }
  // Takes exactly one byte: skipping blanks here would also eat first pixels whose values happen
  // to be those of blanks.
  in.get();
  if (numbers[2] != 255 || numbers[0] <= 0 || numbers[1] <= 0) return picture;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(numbers[0]) * static_cast<std::size_t>(numbers[1]) * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()))) return picture;
  picture = {numbers[0], numbers[1], std::move(rgb)};
  return picture;
}

}  // namespace

std::string findPovray() {
  for (const char* candidate : {"/usr/bin/povray", "/usr/local/bin/povray"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

namespace {

RenderResult render(const std::filesystem::path& dir, const std::string& scene, const std::vector<std::string>& options,
                    bool ppm) {
  RenderResult result;
  std::string povray = findPovray();
  if (povray.empty()) return result;
  std::filesystem::path image = dir / (ppm ? "render.ppm" : "render.png");
  // An image left by an earlier run would otherwise pass for this one's.
  std::filesystem::remove(image);
  std::string command = "cd " + shellQuoted(dir.string()) + " && " + shellQuoted(povray) + " +I" + shellQuoted(scene) +
                        " +O" + shellQuoted(image.string()) + " +W80 +H60 -D -V " + (ppm ? "+FP" : "+FN");
  for (const std::string& option : options) command += " " + shellQuoted(option);
  // Standard error joins the pipe, and the empty input keeps the tracer from waiting for a key.
  command += " 2>&1 </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  // Read to the end before pclose, or a talkative child could block on a full pipe.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.imageWritten = std::filesystem::exists(image) && std::filesystem::file_size(image) > 0;
  if (ppm && result.imageWritten) result.picture = readPpm(image);
  return result;
}

}  // namespace

RenderResult renderScene(const std::filesystem::path& dir, const std::string& scene,
                         const std::vector<std::string>& options) {
  return render(dir, scene, options, false);
}

RenderResult renderPicture(const std::filesystem::path& dir, const std::string& scene,
                           const std::vector<std::string>& options) {
  return render(dir, scene, options, true);
}

bool hasParseWarning(const std::string& output) {
  return output.find("Parse Warning") != std::string::npos || output.find("Possible Parse Error") != std::string::npos;
}

}  // namespace morwenth::testkit
