#include "placing/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "base/interruption.h"

namespace morwenth {

namespace {

// How long a try for a held lock waits before the next: short beside a
// placing, long enough not to spin.
constexpr long kRetryNanoseconds = 10'000'000;

}  // namespace

DirectoryLock::DirectoryLock(const std::filesystem::path& dir) {
  fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    openError_ = errno;
    return;
  }
  // Tries that never block, with the note looked at between them: a
  // blocking flock() would miss a signal that lands just before it.
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here
    if (interruptionSignal() != 0) {
      ::close(fd_);
      fd_ = -1;
      checkInterruption();
    }
    const timespec pause{0, kRetryNanoseconds};
    ::nanosleep(&pause, nullptr);  // a signal cuts it short
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace morwenth
