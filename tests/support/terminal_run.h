#ifndef MORWENTH_TESTS_SUPPORT_TERMINAL_RUN_H_
#define MORWENTH_TESTS_SUPPORT_TERMINAL_RUN_H_

// Runs a piece of the test program in a forked child whose standard streams
// are a pseudo-terminal (or, for comparison, pipes), for what a run does only
// on a terminal: colours, the progress line.

#include <functional>
#include <string>

namespace morwenth::testkit {

struct TerminalResult {
  int status = -1;    // the child's exit status; -1 when it did not exit
  std::string shown;  // everything the terminal received, both streams (pipes: standard error only)
};

// Runs `body` in a child and exits with what it returns. With `terminal`,
// standard input, output and error are one pseudo-terminal; otherwise
// standard output goes to /dev/null and standard error into a pipe.
TerminalResult runInChild(bool terminal, const std::function<int()>& body);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_TERMINAL_RUN_H_
