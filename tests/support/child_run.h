#ifndef MORWENTH_TESTS_SUPPORT_CHILD_RUN_H_
#define MORWENTH_TESTS_SUPPORT_CHILD_RUN_H_

// Runs the morwenth binary in a child process under limits a test cannot set
// for itself: a file-size limit, or no root privileges (so a read-only
// directory really is read-only on a machine where tests run as root).

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run/run.h"

namespace morwenth::testkit {

// Where the child's standard output goes; a terminal is a pseudo-terminal
// that passes the bytes as written (no CR added to each LF).
enum class OutputTo { pipe, terminal, file };

struct ChildLimits {
  long fileSizeLimit = -1;           // RLIMIT_FSIZE in bytes; -1: none
  bool unprivileged = false;         // when root, run as the user nobody
  std::string typed;                 // standard input
  bool inputHeldOpen = false;        // standard input ends only once whileRunning returns
  bool outputUnread = false;         // nobody reads standard output: its writes meet a broken pipe
  bool errorUnread = false;          // the same for standard error
  OutputTo output = OutputTo::pipe;  // read back into ChildResult::out in each case
  // The child is stopped by SIGALRM once this many seconds have passed, so
  // a hang fails the test instead of blocking it; 0: no deadline.
  unsigned deadlineSeconds = 0;
  // Signals the child starts with ignored, as under nohup or in a background
  // job; all others (SIGPIPE too) start at their default.
  std::vector<int> ignoredSignals;
  // Instead of the binary, the forked test process runs the run itself with
  // named temporary files, the fallback for file systems without unnamed
  // ones.
  bool namedTemporaries = false;
  // Likewise the forked test process runs the run itself, with the seams
  // this sets (a placing stopped at a step, an input changed).
  std::function<void(Run&)> prepare;
  // Runs in the test process while the child (its process id given) runs,
  // before its output is read, so it must not make the child write much:
  // e.g. to feed a FIFO or to send a signal.
  std::function<void(int pid)> whileRunning;
};

struct ChildResult {
  int status = -1;      // exit status; -N for death by signal N
  bool started = true;  // false when the child could not drop root or exec
  std::string out, err;
};

ChildResult runBinaryIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                        const ChildLimits& limits = {});

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_CHILD_RUN_H_
