/*
 * Starts a program straight from its argument list, gathers both of its output streams through one
 * pipe and returns them with its exit status. The environment and the pointer arrays are built
 * before the fork, so the child has little left to do before it execs. The parent reads until end
 * of file or the deadline, then reaps the child either way, so no zombie is left.
 */
#include "support/client_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace morwenth::testkit {

namespace {

// The environment with PATH starting at /usr/bin.
std::vector<std::string> clientEnvironment() {
  std::vector<std::string> env;
  std::string path = "/usr/bin:/bin";
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    // An inherited PATH goes behind the system directories instead of being copied as it stands:
    // PATH=/opt/bin becomes PATH=/usr/bin:/bin:/opt/bin.
    if (entry.rfind("PATH=", 0) == 0)
      path += ":" + entry.substr(5);
    else
      env.push_back(entry);
  }
  env.push_back("PATH=" + path);
  return env;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir, int timeoutSeconds) {
  CommandResult result;
  if (argv.empty()) return result;
  std::vector<std::string> env = clientEnvironment();
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int pipeEnds[2];
  // Close-on-exec drops the pipe's own descriptors at the exec; the copies dup2 makes on 1 and 2
  // stay open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return result;
  }
  if (pid == 0) {
    // Its own process group, so a timeout ends the helpers it starts too.
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(pipeEnds[1], 1) < 0 || ::dup2(pipeEnds[1], 2) < 0 ||
        ::chdir(dir.c_str()) != 0)
      ::_exit(127);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  ::close(pipeEnds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  char buffer[8192];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(-pid, SIGKILL);
      break;
    }
    pollfd p{pipeEnds[0], POLLIN, 0};
    // A timeout or an interrupting signal goes back to the top, where the time left is worked out
    // afresh.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) == pid) {
    // A child ended by SIGKILL gives -9, one that could not exec gives 127.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  return result;
}

std::string firstExecutable(const std::vector<std::string>& candidates) {
  for (const std::string& candidate : candidates) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace morwenth::testkit
