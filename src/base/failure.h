#ifndef MORWENTH_BASE_FAILURE_H_
#define MORWENTH_BASE_FAILURE_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace morwenth {

// The ways a run can fail. Exactly one is armed at any moment; the step that
// is running arms the one whose message fits before it touches its files, and
// any fault that follows ends the run with that end's lines.
enum class FailureEnd {
  none,       // nothing armed yet (start-up, command line)
  infoFile,   // info.txt or, where a road says so, the generator's files
  generator,  // none of the generator's output files could be used
  mapFile,    // the colour map
  dataFile,   // the polygon or triangle data file
};

// Thrown by any rule that fails: a file not opened, a read past the end, a
// text position out of range, a division by zero, a value too large. The top
// level turns it into the lines of the failure end armed at that moment and
// then shows what() as the cause. A rule says only what was wrong; the loop
// that reads the file puts the file's name and line in front (placeFault), so
// `placed` tells that the cause already says where.
struct Fault : std::runtime_error {
  explicit Fault(const std::string& what, bool where = false) : std::runtime_error(what), placed(where) {}
  bool placed = false;
};

[[noreturn]] void fault(const std::string& what);

// "name line N: cause" (or "name: cause" for line 0), as every cause line
// names its place. Any loop over the lines of a file (also one that counts
// its lines by itself) uses these, so all causes read alike.
std::string placeText(std::string_view name, long line, std::string_view cause);
[[noreturn]] void faultAt(std::string_view name, long line, std::string_view cause);
// The fault with its place put in front; one that is placed already, or an
// output fault (whose cause names its file), is thrown again as it is.
// Call it only inside a catch block.
[[noreturn]] void rethrowPlaced(const Fault& f, std::string_view name, long line);

// A fault while an output file is created, written or put in place. It has
// a heading of its own ("Can not write NAME"), since the failure ends speak
// of the input files only; what() names the file and the cause (a full
// disk, a directory in the way) on the line under it.
struct OutputFault : Fault {
  OutputFault(const std::string& what, std::string name) : Fault(what, true), file(std::move(name)) {}
  std::string file;
};

// Throws the OutputFault "Can not write NAME: CAUSE".
[[noreturn]] void outputFault(const std::string& name, const std::string& cause);

// An input the run will not read (not a regular file, a link leading out of
// the run's directory): never taken for a missing or unreadable file, which
// a road may go on without, since someone else may have put it there.
struct InputRefused : Fault {
  explicit InputRefused(const std::string& what) : Fault(what, true) {}
};

// Thrown to end a run early once its own message has been written (help,
// version, a refusal): unwinding closes every file and removes unfinished
// ones, and the top level returns the status.
struct RunEnded {
  int status;
};

[[noreturn]] inline void endRun(int status) { throw RunEnded{status}; }

// Exit statuses.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Added to the signal's number for a run interrupted by it, as shells show it.
constexpr int kExitBySignal = 128;

}  // namespace morwenth

#endif  // MORWENTH_BASE_FAILURE_H_
