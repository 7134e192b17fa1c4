#ifndef MORWENTH_TESTS_SUPPORT_SCRATCH_H_
#define MORWENTH_TESTS_SUPPORT_SCRATCH_H_

// Whole runs in a temporary directory: make the input files from strings, run
// MorWenth in-process, read back the files, the transcript and the status.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace morwenth::testkit {

// A fresh directory under the system's temporary directory, removed again.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(std::string_view name, std::string_view content) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Names in the directory, sorted (temporary files included).
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

// Copies the files of a bundled example directory (all but its RUN file).
void copyExample(const ScratchDir& dir, std::string_view example);
void copyExample(const std::filesystem::path& dir, std::string_view example);
// Keeps the first `count` lines of a CR LF file of the directory.
void keepLines(const ScratchDir& dir, std::string_view name, std::size_t count);
// Replaces line `number` (from 1) of a CR LF file of the directory.
void replaceLine(const ScratchDir& dir, std::string_view name, std::size_t number, const std::string& text);

// Lines each ended by CR LF, as the system writes them.
std::string crlf(std::initializer_list<std::string_view> lines);
std::string crlf(const std::vector<std::string>& lines);
// The lines of a CR LF text (the last line end required).
std::vector<std::string> linesOf(std::string_view text);

// Every file in the directory by name, with what it holds.
std::map<std::string, std::string> filesIn(const ScratchDir& dir);

// The clock of every test run: 12-20-2026, 10:59:59 and 60 hundredths.
ClockReading testClock();

struct RunResult {
  int status = -1;
  std::string out;          // standard output, plain
  std::string err;          // standard error
  bool unforeseen = false;  // ended by an exception the system did not foresee
};

struct RunSetup {
  std::optional<std::string> typed;  // keyboard; nullopt: input closed
  bool markColours = false;          // "{14}" in out
  bool outputOnTerminal = false;     // out as a terminal gets it (control bytes shown visibly)
  bool writeConfig = true;           // a morwenth.cfg with `pictureDir`
  std::string pictureDir = "c:\\graphics\\fractint\\";
  ClockReading clock = testClock();
  Workers workers;                    // one, as a run without MORWENTH_THREADS on one core
  std::function<void(Run&)> prepare;  // sets the run's seams before it starts
};

// Runs MorWenth in `dir` with the blank-separated words of `commandLine`.
RunResult runIn(const ScratchDir& dir, std::string_view commandLine, const RunSetup& setup = {});
// The same in any directory (one inside a scratch directory, say).
RunResult runIn(const std::filesystem::path& dir, std::string_view commandLine, const RunSetup& setup = {});

// The fields of an info.txt as the viewer writes it: 31 lines, CR LF, each
// field at the column the reader takes it from.
struct InfoFixture {
  std::string dataField = "tree.ray)";  // line 1 from column 16
  std::string polygons;                 // line 3's count (empty: none, so no count is checked)
  std::string line10 = "1";             // line 10 from column 14
  std::string nameField = "tree.ray)";  // line 17 from column 16 (empty: an empty line 17)
  std::string extentMin = "-2 -3 -1)";  // line 19 from column 16
  std::string extentMax = "2 3 9)";     // line 20
  std::string line26 = "1";             // line 26 from column 14
  std::string from = "1 2 3)";          // line 27
  std::string at = "0 0 0)";            // line 28
  std::string up = "0 0 1)";            // line 29
  int lineCount = 31;                   // fewer makes a short file
};
std::string infoText(const InfoFixture& fixture);
std::vector<std::string> infoLines(const InfoFixture& fixture);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_SCRATCH_H_
