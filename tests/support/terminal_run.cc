/*
 * Forks a child to run the body, collects what it writes until the stream ends, then reaps it for
 * its exit status. Parent and child share the code up to the fork and part ways on the pid.
 */
#include "support/terminal_run.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace morwenth::testkit {

namespace {

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return text;  // end, or EIO once the child has closed the terminal
    }
  }
}

}  // namespace

TerminalResult runInChild(bool terminal, const std::function<int()>& body) {
  int fd = -1;
  pid_t pid = -1;
  if (terminal) {
    termios settings{};
    ::cfmakeraw(&settings);  // the bytes as written, no CR added to each LF
    pid = ::forkpty(&fd, nullptr, &settings, nullptr);
  } else {
    int err[2];
    if (::pipe(err) != 0) throw std::runtime_error("pipe failed");
    pid = ::fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(err[1], 2);
      ::close(err[0]);
      ::close(err[1]);
    } else {
      ::close(err[1]);
      fd = err[0];
    }
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int status = body();
    // _exit does not flush stdio buffers, so text still held there would never reach the parent.
    std::fflush(nullptr);
    ::_exit(status);
  }
  TerminalResult result;
  // Read to the end before waiting: a child blocked on a full pipe or terminal would never exit,
  // and waitpid would not return.
  result.shown = readAll(fd);
  ::close(fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace morwenth::testkit
