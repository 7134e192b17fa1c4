#ifndef MORWENTH_PLACING_DIRECTORY_LOCK_H_
#define MORWENTH_PLACING_DIRECTORY_LOCK_H_

// Two runs in one directory must not interleave the placing of their
// outputs, or the scene of one could end up beside the object file of the
// other. The lock is advisory, on the directory itself (no lock file to
// leave behind), and taken for the placing only; the kernel lets go of it
// however its holder dies.
//
// Anyone who may open the directory may hold its lock for ever, so the wait
// for it is one a signal ends: the run is then interrupted like any other
// before its commit point, which is why the lock is taken before that point
// and held through the placing.

#include <filesystem>

namespace morwenth {

class DirectoryLock {
 public:
  // Waits for the lock on `dir`, throwing Interrupted once a signal is
  // noted meanwhile. fd() is -1 when the directory cannot be opened; where
  // the file system has no such locks the placing goes on without one (it
  // still never mixes one run's files, only two runs').
  explicit DirectoryLock(const std::filesystem::path& dir);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // The directory, open for the *at() calls of the placing.
  int fd() const { return fd_; }
  // The error number of a directory that could not be opened.
  int openError() const { return openError_; }

 private:
  int fd_ = -1;
  int openError_ = 0;
};

}  // namespace morwenth

#endif  // MORWENTH_PLACING_DIRECTORY_LOCK_H_
