#ifndef MORWENTH_TESTS_SUPPORT_CLIENT_COMMAND_H_
#define MORWENTH_TESTS_SUPPORT_CLIENT_COMMAND_H_

// Runs an outside client (a tracer, Blender, node) as a child process, with
// no shell between, so odd file names need no quoting and a hung client is
// ended instead of hanging the test.

#include <filesystem>
#include <string>
#include <vector>

namespace morwenth::testkit {

struct CommandResult {
  int status = -1;     // exit status; -N for death by signal N; -1 not started
  std::string output;  // both streams, in the order written
  bool timedOut = false;
};

// Runs `argv` (argv[0] a path) in `dir` with standard input closed and
// /usr/bin first on PATH: Blender runs the first python3.11 it finds, and a
// pyenv one has no numpy. Ends it after `timeoutSeconds`.
CommandResult runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         int timeoutSeconds = 120);

// The first of `candidates` that is an executable file, or empty.
std::string firstExecutable(const std::vector<std::string>& candidates);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_CLIENT_COMMAND_H_
