#include "support/povray.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace morwenth::testkit {

namespace {

std::string shellQuoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) {
    if (c == '\'') result += "'\\''";
    else result.push_back(c);
  }
  return result + "'";
}

}  // namespace

std::string findPovray() {
  for (const char* candidate : {"/usr/bin/povray", "/usr/local/bin/povray"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

RenderResult renderScene(const std::filesystem::path& dir, const std::string& scene,
                         const std::vector<std::string>& options) {
  RenderResult result;
  std::string povray = findPovray();
  if (povray.empty()) return result;
  std::filesystem::path image = dir / "render.png";
  std::filesystem::remove(image);
  std::string command = "cd " + shellQuoted(dir.string()) + " && " + shellQuoted(povray) + " +I" + shellQuoted(scene) +
                        " +O" + shellQuoted(image.string()) + " +W80 +H60 -D -V +FN";
  for (const std::string& option : options) command += " " + shellQuoted(option);
  command += " 2>&1 </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.imageWritten = std::filesystem::exists(image) && std::filesystem::file_size(image) > 0;
  return result;
}

}  // namespace morwenth::testkit
