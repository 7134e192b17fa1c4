#include "placing/pending_outputs.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "base/failure.h"
#include "base/interruption.h"
#include "placing/directory_lock.h"
#include "placing/placing_journal.h"

namespace morwenth {

namespace {

constexpr int kNameAttempts = 100;

// Whether open() refused O_TMPFILE itself (an old kernel, a file system
// without unnamed files) rather than the directory.
bool unnamedRefused(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Whether this process may take a name of anyone's out of a sticky
// directory (CAP_FOWNER, which root has unless it was dropped).
bool mayActForAnyOwner() {
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
  return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// Whether `path` is immutable or append-only, so that no one may take it
// off its name (nor, for a directory, any name off it).
bool fixedInPlace(const std::filesystem::path& path, int flags) {
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS, &sx) != 0) return false;
  return (sx.stx_attributes & sx.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) != 0;
}

// Whether the directory lets this process put a file under the name and
// take its own hidden names off again. Where it does not (a sticky
// directory whose name and directory are both another user's, an immutable
// or append-only name or directory) the placing's rename fails, and the
// second link it made to the earlier file before, anyone's, might not be
// removable either: such a name is refused before anything is made.
bool directoryLetsReplace(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
  struct stat dirSt, st;
  if (::stat(dir.c_str(), &dirSt) != 0) return true;  // making the file says what is wrong
  if (fixedInPlace(dir, 0)) return false;
  if (::lstat(path.c_str(), &st) != 0) return true;  // a new name
  if (fixedInPlace(path, AT_SYMLINK_NOFOLLOW)) return false;
  const uid_t self = ::geteuid();
  return (dirSt.st_mode & S_ISVTX) == 0 || st.st_uid == self || dirSt.st_uid == self || mayActForAnyOwner();
}

// A hidden name in the directory that nothing holds yet.
std::string freshHiddenName(int dirFd, const PendingFile& file) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = temporaryPath({}, file.name).filename().string();
    if (!nameExists(dirFd, name)) return name;
  }
  outputFault(file.name, std::strerror(EEXIST));
}

// Gives an unnamed file a hidden name beside its final one.
void nameUnnamed(int dirFd, PendingFile& file) {
  const std::string viaProc = "/proc/self/fd/" + std::to_string(file.fd);
  const std::filesystem::path dir = file.finalPath.parent_path();
  for (int attempt = 0; attempt < kNameAttempts && file.tempPath.empty(); ++attempt) {
    const std::string hidden = temporaryPath({}, file.name).filename().string();
    int linked = ::linkat(AT_FDCWD, viaProc.c_str(), dirFd, hidden.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc the descriptor itself may be linked, where that is allowed.
    if (linked != 0 && errno == ENOENT) linked = ::linkat(file.fd, "", dirFd, hidden.c_str(), AT_EMPTY_PATH);
    if (linked == 0)
      file.tempPath = dir / hidden;
    else if (errno != EEXIST)
      outputFault(file.name, std::strerror(errno));
  }
  if (file.tempPath.empty()) outputFault(file.name, std::strerror(EEXIST));
}

// The new file takes the mode of the file it replaces, and its owner and
// group where this process may give them; set-id bits are not carried over.
// Only a regular file under the name gives them: a link there is replaced,
// not written through, so what it points to (anyone's file) gives nothing.
void keepModeOf(int dirFd, const PendingFile& file) {
  struct stat earlier;
  const std::string name = file.finalPath.filename().string();
  // A new name, or a link in the way: 0666 less the umask, this process's own.
  if (::fstatat(dirFd, name.c_str(), &earlier, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(earlier.st_mode)) return;
  if (earlier.st_uid != ::geteuid() || earlier.st_gid != ::getegid()) {
    if (::fchown(file.fd, earlier.st_uid, earlier.st_gid) != 0 &&
        ::fchown(file.fd, static_cast<uid_t>(-1), earlier.st_gid) != 0) {
      // Not permitted: the file stays this process's own.
    }
  }
  if (::fchmod(file.fd, earlier.st_mode & 0777) != 0) outputFault(file.name, std::strerror(errno));
}

// Keeps the file the final name holds under the kept name, so that a later
// failure can put it back: as a second link where the file system has them
// (the final name never goes missing), else moved aside.
void keepEarlier(int dirFd, const PendingFile& file, const JournalEntry& entry) {
  if (!nameExists(dirFd, entry.finalName)) return;  // nothing to keep
  if (::linkat(dirFd, entry.finalName.c_str(), dirFd, entry.keptName.c_str(), 0) == 0) return;
  if (::renameat(dirFd, entry.finalName.c_str(), dirFd, entry.keptName.c_str()) != 0)
    outputFault(file.name, std::strerror(errno));
}

}  // namespace

std::filesystem::path temporaryPath(const std::filesystem::path& dir, std::string_view name) {
  static std::atomic<unsigned> counter{0};
  return dir / ("." + std::string(name) + ".morwenth-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

void checkReplaceable(const std::filesystem::path& path, const std::string& name) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    // Renaming over a directory or a write-protected file would do what
    // writing into it could not, so such a name fails.
    if (!S_ISREG(st.st_mode)) outputFault(name, "that name is taken by a directory or other non-file");
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) outputFault(name, "the file is write-protected");
  }
  if (!directoryLetsReplace(path)) outputFault(name, std::strerror(EPERM));
}

PendingFile createPendingFile(const std::filesystem::path& dir, std::string_view name, TemporaryFiles temporaries) {
  PendingFile file{std::string(name), dir / std::string(name), {}, -1};
  checkReplaceable(file.finalPath, file.name);
  if (temporaries == TemporaryFiles::unnamed) {
    file.fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (file.fd < 0 && !unnamedRefused(errno)) outputFault(file.name, std::strerror(errno));
  }
  for (int attempt = 0; file.fd < 0 && attempt < kNameAttempts; ++attempt) {
    file.tempPath = temporaryPath(dir, name);
    file.fd = ::open(file.tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file.fd < 0 && errno != EEXIST) {
      file.tempPath.clear();
      outputFault(file.name, std::strerror(errno));
    }
  }
  if (file.fd < 0) outputFault(file.name, std::strerror(EEXIST));
  return file;
}

void discardPendingFile(PendingFile& file) noexcept {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  if (!file.tempPath.empty()) ::unlink(file.tempPath.c_str());
  file.tempPath.clear();
}

void PendingOutputs::add(const PendingFile& file) {
  files_.push_back(file);
  if (files_.size() > kMostPlacedFiles)
    outputFault(file.name, "more than " + std::to_string(kMostPlacedFiles) + " files in one placing");
  if (::fdatasync(file.fd) != 0) outputFault(file.name, std::strerror(errno));
}

void PendingOutputs::step() {
  if (watch_) watch_(steps_);
  ++steps_;
}

std::filesystem::path PendingOutputs::directory() const {
  return files_.empty() ? std::filesystem::path() : files_.front().finalPath.parent_path();
}

void PendingOutputs::publish(Warnings& warnings) {
  if (files_.empty()) return;
  std::optional<DirectoryLock> lock;
  try {
    lock.emplace(directory());
  } catch (...) {
    discard();
    throw;
  }
  repairPlacings(*lock, warnings);
  publish(*lock);
}

void PendingOutputs::publish(const DirectoryLock& lock) {
  if (files_.empty()) return;
  const int dirFd = lock.fd();
  if (dirFd < 0) {
    const int error = lock.openError();
    const std::string name = files_.front().name;
    discard();
    outputFault(name, std::strerror(error));
  }
  // Until the journal is written the new files are only hidden ones, which
  // a kill leaves for the next run to remove.
  const std::string journal = journalName(::getpid());
  std::vector<JournalEntry> entries;
  try {
    entries = nameFiles(dirFd);
    writeIntent(dirFd, journal, entries);
  } catch (...) {
    discard();
    throw;
  }
  swapIntoPlace(dirFd, journal, entries);
  removeKept(dirFd, journal, entries);
}

std::vector<JournalEntry> PendingOutputs::nameFiles(int dirFd) {
  std::vector<JournalEntry> entries;
  for (PendingFile& file : files_) {
    checkReplaceable(file.finalPath, file.name);
    keepModeOf(dirFd, file);
    if (file.tempPath.empty()) {
      step();
      nameUnnamed(dirFd, file);
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0) outputFault(file.name, std::strerror(errno));
    JournalEntry& entry = entries.emplace_back();
    entry.hiddenName = file.tempPath.filename().string();
    entry.finalName = file.finalPath.filename().string();
    entry.device = static_cast<std::uint64_t>(st.st_dev);
    entry.inode = static_cast<std::uint64_t>(st.st_ino);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].keptName = freshHiddenName(dirFd, files_[i]);
  return entries;
}

void PendingOutputs::writeIntent(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries) {
  step();
  if (!writeJournal(dirFd, journal, entries))
    outputFault(files_.front().name,
                errno == EEXIST ? journal + " is in the way (a journal left as it is)" : std::strerror(errno));
}

void PendingOutputs::swapIntoPlace(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries) {
  // From the journal on, a kill is rolled forward by the next run; a fault
  // here is rolled back by this one.
  try {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const PendingFile& file = files_[i];
      step();
      keepEarlier(dirFd, file, entries[i]);
      step();
      if (::renameat(dirFd, entries[i].hiddenName.c_str(), dirFd, entries[i].finalName.c_str()) != 0)
        outputFault(file.name, std::strerror(errno));
    }
  } catch (...) {
    markJournalUndone(dirFd, journal);
    rollBack(dirFd, entries);
    ::unlinkat(dirFd, journal.c_str(), 0);
    for (PendingFile& file : files_) file.tempPath.clear();  // rolled back by name
    discard();
    throw;
  }
  for (PendingFile& file : files_) file.tempPath.clear();  // placed: the hidden names are gone
  // The new names last through a power cut before anything is said.
  ::fsync(dirFd);
}

void PendingOutputs::removeKept(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries) {
  // Every file is in place: what is left is only removed, to the end even
  // when something stops it on the way.
  std::size_t removed = 0;
  try {
    for (; removed < entries.size(); ++removed) {
      step();
      ::unlinkat(dirFd, entries[removed].keptName.c_str(), 0);
    }
    step();
  } catch (...) {
    for (; removed < entries.size(); ++removed) ::unlinkat(dirFd, entries[removed].keptName.c_str(), 0);
    ::unlinkat(dirFd, journal.c_str(), 0);
    discard();
    throw;
  }
  ::unlinkat(dirFd, journal.c_str(), 0);
  discard();
}

void PendingOutputs::discard() noexcept {
  for (PendingFile& file : files_) discardPendingFile(file);
  files_.clear();
}

void repairPlacings(const DirectoryLock& lock, Warnings& warnings) noexcept {
  if (lock.fd() >= 0) repairDirectory(lock.fd(), warnings);
}

void repairPlacings(const std::filesystem::path& dir, Warnings& warnings) {
  const DirectoryLock lock(dir);
  repairPlacings(lock, warnings);
}

void placeOutputs(PendingOutputs& pending, Warnings& warnings, const std::function<void()>& lastWords,
                  std::optional<InterruptionHold>& hold) {
  std::optional<DirectoryLock> lock;
  try {
    // The lock is waited for while a signal still ends the run, and held
    // from here through the placing; what dead runs left is repaired under
    // it before the warnings are said.
    if (!pending.empty()) {
      lock.emplace(pending.directory());
      repairPlacings(*lock, warnings);
    }
    // Said before the commit point, so that a standard error nobody reads
    // stops the run like a standard output nobody reads: a signal, or a
    // reader gone, up to this point leaves every output name as it was.
    lastWords();
    checkInterruption();
    // The commit point: from here the signals wait until the outputs are
    // in place, and the run ends as finished.
    hold.emplace();
    checkInterruption();  // one that came just before the hold
    if (lock) pending.publish(*lock);
  } catch (...) {
    pending.discard();
    throw;
  }
}

}  // namespace morwenth
