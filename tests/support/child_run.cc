#include "support/child_run.h"

#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "front/start_up.h"

namespace morwenth::testkit {

namespace {

constexpr int kCannotDropRoot = 125;
constexpr int kCannotExec = 127;
constexpr uid_t kNobody = 65534;

// Reads both pipes to their end together, so neither can fill up and stall
// the child. A pipe given as -1 is not read.
void drain(int outFd, int errFd, std::string& out, std::string& err) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = (outFd >= 0 ? 1 : 0) + (errFd >= 0 ? 1 : 0);  // a negative descriptor is passed over by poll
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// Opens what the child's standard output is: `ends` as a pipe's (reading,
// writing); for a file the reading end is -1 and `file` the file, read once
// the child has ended.
void openOutput(OutputTo output, int ends[2], int& file) {
  if (output == OutputTo::pipe) {
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
  } else if (output == OutputTo::terminal) {
    termios settings{};
    ::cfmakeraw(&settings);
    if (::openpty(&ends[0], &ends[1], nullptr, &settings, nullptr) != 0) throw std::runtime_error("openpty failed");
  } else {
    std::string name = (std::filesystem::temp_directory_path() / "morwenth-out-XXXXXX").string();
    ends[1] = ::mkstemp(name.data());
    if (ends[1] < 0) throw std::runtime_error("mkstemp failed");
    ::unlink(name.c_str());
    ends[0] = -1;
    file = ::dup(ends[1]);
  }
}

std::string readFile(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

}  // namespace

ChildResult runBinaryIn(const std::filesystem::path& dir, const std::vector<std::string>& args,
                        const ChildLimits& limits) {
  int in[2], out[2], err[2];
  int outFile = -1;
  if (::pipe(in) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  openOutput(limits.output, out, outFile);
  std::vector<std::string> words = {MORWENTH_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // Nobody reads standard output from the very start: closed before the
  // fork, the reading end cannot outlive a fast child's first write.
  if (limits.outputUnread) {
    ::close(out[0]);
    out[0] = -1;
  }
  if (limits.errorUnread) {
    ::close(err[0]);
    err[0] = -1;
  }
  // What the test process has buffered must not be written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1], outFile}) {
      if (fd >= 0) ::close(fd);
    }
    if (::chdir(dir.c_str()) != 0) ::_exit(kCannotExec);
    if (limits.unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kCannotDropRoot);
    }
    if (limits.fileSizeLimit >= 0) {
      rlimit limit{static_cast<rlim_t>(limits.fileSizeLimit), static_cast<rlim_t>(limits.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // As a shell starts a command (the test process itself ignores SIGPIPE).
    std::signal(SIGPIPE, SIG_DFL);
    for (int signal : limits.ignoredSignals) std::signal(signal, SIG_IGN);
    if (limits.deadlineSeconds > 0) {
      std::signal(SIGALRM, SIG_DFL);
      ::alarm(limits.deadlineSeconds);  // kept across the exec
    }
    if (limits.namedTemporaries || limits.prepare) {
      // Without exec nothing closes what the test process holds open (a
      // FIFO's writing end would never let the run see its end).
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      ::_exit(
          runProcess(args, limits.namedTemporaries ? TemporaryFiles::named : TemporaryFiles::unnamed, limits.prepare));
    }
    ::execv(argv[0], argv.data());
    ::_exit(kCannotExec);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The typed text is short; the pipe holds it all before the child reads.
  // A child that ends without reading it must not take the tests down.
  std::signal(SIGPIPE, SIG_IGN);
  if (!limits.typed.empty() && ::write(in[1], limits.typed.data(), limits.typed.size()) < 0) {
    // A child that exited at once is seen below.
  }
  if (!limits.inputHeldOpen) ::close(in[1]);
  if (limits.whileRunning) limits.whileRunning(pid);
  if (limits.inputHeldOpen) ::close(in[1]);

  ChildResult result;
  drain(out[0], err[0], result.out, result.err);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (outFile >= 0) {
    result.out = readFile(outFile);
    ::close(outFile);
  }
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
    result.started = result.status != kCannotDropRoot && result.status != kCannotExec;
  } else if (WIFSIGNALED(status)) {
    result.status = -WTERMSIG(status);
  }
  return result;
}

}  // namespace morwenth::testkit
