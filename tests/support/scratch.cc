/*
 * Gives a test its own temporary directory, fills and edits files there, runs MorWenth in the same
 * process and collects what came of it. The helpers that edit a file read it whole, split it at CR
 * LF, change the lines and write it whole again. A run is set up in a fixed order: configuration
 * file, arguments, console, then the run's own settings, with the test's hook last before the
 * start. The text builders at the end make an info file whose fields a test can vary one at a
 * time.
 */
#include "support/scratch.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/console.h"
#include "front/start_up.h"

namespace morwenth::testkit {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  // mkdtemp writes the name it chose over the six X's, so it needs a writable buffer, and path_
  // can be set only after the call.
  std::string pattern = (fs::temp_directory_path() / "morwenth-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // Every call below reports through this code instead of throwing, since an exception must not
  // leave a destructor.
  std::error_code ec;
  // Tests may leave read-only corners behind; open them up before removing.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Done before the iterator moves on, because that step is what opens a subdirectory.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The walk visits only what lies inside, so the top directory needs its own turn: removing an
  // entry takes write permission on the directory that holds it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void ScratchDir::write(std::string_view name, std::string_view content) const {
  // Binary mode keeps CR LF exactly as given, and an existing file is replaced.
  std::ofstream out(path_ / std::string(name), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + std::string(name));
}

std::string ScratchDir::read(std::string_view name) const {
  std::ifstream in(path_ / std::string(name), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + std::string(name));
  std::ostringstream text;
  // For an empty file this sets the failbit of `text`, but str() still gives the empty string.
  text << in.rdbuf();
  return text.str();
}

bool ScratchDir::exists(std::string_view name) const { return fs::exists(path_ / std::string(name)); }

std::vector<std::string> ScratchDir::names() const {
  std::vector<std::string> result;
  for (const auto& entry : fs::directory_iterator(path_)) result.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so sorting makes comparisons with a fixed list
  // possible.
  std::sort(result.begin(), result.end());
  return result;
}

void copyExample(const ScratchDir& dir, std::string_view example) { copyExample(dir.path(), example); }

void copyExample(const fs::path& dir, std::string_view example) {
  // Only plain files are expected here: copy_file throws on a subdirectory.
  for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples" / std::string(example))) {
    if (entry.path().filename() != "RUN")
      fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

void keepLines(const ScratchDir& dir, std::string_view name, std::size_t count) {
  std::vector<std::string> lines = linesOf(dir.read(name));
  // A count beyond the end adds empty lines: 3 lines kept to 5 end with two bare CR LF.
  lines.resize(count);
  dir.write(name, crlf(lines));
}

void replaceLine(const ScratchDir& dir, std::string_view name, std::size_t number, const std::string& text) {
  std::vector<std::string> lines = linesOf(dir.read(name));
  // at() throws for a line past the end, and for number 0 too, since 0 - 1 wraps to the largest
  // index.
  lines.at(number - 1) = text;
  dir.write(name, crlf(lines));
}

std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

// Empty lines are kept and an empty text gives no lines. For "a\r\nb\r\n" the start moves from 0
// to 3 to 6, the text's size, which leaves "a" and "b".
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) throw std::runtime_error("text without its last CR LF");
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::map<std::string, std::string> filesIn(const ScratchDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.names()) files[name] = dir.read(name);
  return files;
}

ClockReading testClock() {
  ClockReading clock;
  clock.year = 2026;
  clock.month = 12;
  clock.day = 20;
  clock.hour = 10;
  clock.minute = 59;
  clock.second = 59;
  clock.hundredths = 60;
  return clock;
}

RunResult runIn(const ScratchDir& dir, std::string_view commandLine, const RunSetup& setup) {
  return runIn(dir.path(), commandLine, setup);
}

RunResult runIn(const fs::path& dir, std::string_view commandLine, const RunSetup& setup) {
  // This replaces any morwenth.cfg the test has put there, so a test with its own turns
  // writeConfig off.
  if (setup.writeConfig) {
    std::ofstream config(dir / "morwenth.cfg", std::ios::binary | std::ios::trunc);
    config << crlf({setup.pictureDir});
    if (!config) throw std::runtime_error("cannot write morwenth.cfg");
  }
  std::vector<std::string> args;
  // Splits at any run of blanks and knows no quoting, so an argument cannot contain a blank.
  std::istringstream words{std::string(commandLine)};
  for (std::string word; words >> word;) args.push_back(word);
  Console console = Console::transcript(setup.typed, setup.markColours, setup.outputOnTerminal);
  Run run(dir, console, setup.clock);
  run.workers = setup.workers;
  // Called after the clock and workers are set, so the hook can still change the run.
  if (setup.prepare) setup.prepare(run);
  RunResult result;
  result.status = runMorWenth(run, args);
  result.out = console.out();
  result.err = console.err();
  result.unforeseen = run.unforeseenFault;
  return result;
}

// Line n of the file is element n - 1. The labels are padded to put each value at its column:
// "Data file    : " has 15 characters, so its value begins at column 16, while "Zoom factor: " has
// 13 and its value begins at 14. Changing a label's length would shift its field.
std::vector<std::string> infoLines(const InfoFixture& f) {
  std::vector<std::string> lines = {
      "Data file    : " + f.dataField,
      "Vertices     : 3",
      "Polygons     :" + (f.polygons.empty() ? "" : " " + f.polygons),
      "Mode         : shaded",
      "Light        : on",
      "Back faces   : shown",
      "Palette      : default",
      "Background   : black",
      "Window       : 640 480",
      "Zoom factor: " + f.line10,
      "Rotation     : 0 0 0",
      "Translation  : 0 0 0",
      "Scale        : 1",
      "Perspective  : on",
      "Clipping     : off",
      "Grid         : off",
      f.nameField.empty() ? std::string() : "Object name  : " + f.nameField,
      "Extent of the object",
      "Minimum      : " + f.extentMin,
      "Maximum      : " + f.extentMax,
      "Centre       : 0 0 0)",
      "Radius       : 5",
      "Camera",
      "Projection   : central",
      "Eye distance : 10",
      "View width : " + f.line26,
      "From         : " + f.from,
      "At           : " + f.at,
      "Up           : " + f.up,
      "Light from   : 1 1 1)",
      "End of info",
  };
  // Cuts from the end and never lengthens: a lineCount of 10 stops after the zoom factor, 40 still
  // gives 31. It must not be negative, as the cast would turn it into a huge size.
  lines.resize(static_cast<std::size_t>(std::min<int>(f.lineCount, 31)));
  return lines;
}

std::string infoText(const InfoFixture& fixture) { return crlf(infoLines(fixture)); }

}  // namespace morwenth::testkit
