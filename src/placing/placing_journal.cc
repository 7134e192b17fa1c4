#include "placing/placing_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <string>

namespace morwenth {

namespace {

constexpr std::string_view kHeader = "morwenth placing 1";
// The seal after the last entry: the journal is whole, the renames may
// begin.
constexpr std::string_view kSeal = "end";
constexpr std::string_view kUndone = "undo";
constexpr std::string_view kMark = ".morwenth-";
constexpr std::string_view kJournalTail = ".journal";
// Journals named one by one in the warnings; the rest are counted.
constexpr std::size_t kJournalsNamed = 3;

static_assert(kHeader.size() + 1 == 19 && kSeal.size() + 1 == 4 && kUndone.size() + 1 == 5,
              "kMostJournalBytes counts these tokens");

// Whether a process with this id still runs (one of another user counts).
bool processRuns(int pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// A number as std::to_string writes it: digits, no leading zero, in range.
template <typename Number>
bool writtenNumber(std::string_view text, Number& n) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size();
}

int processId(std::string_view text) {
  int pid = 0;
  return writtenNumber(text, pid) && pid > 0 ? pid : 0;
}

// A name the run was asked to write: one file right in the directory, and
// none of the names a run makes for itself.
bool plainName(std::string_view name) {
  return !name.empty() && name.size() <= NAME_MAX && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         hiddenNameOwner(name) == 0;
}

// Whether `name` is a hidden name a run of `pid` makes for `finalName`:
// "." + finalName + ".morwenth-" + pid + "-" + counter.
bool runNameFor(std::string_view name, std::string_view finalName, int pid) {
  const std::string head = "." + std::string(finalName) + std::string(kMark) + std::to_string(pid) + "-";
  unsigned counter = 0;
  return name.size() <= NAME_MAX && name.starts_with(head) && writtenNumber(name.substr(head.size()), counter);
}

// Splits the next NUL-ended token off `rest`.
bool nextToken(std::string_view& rest, std::string_view& token) {
  const std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return false;
  token = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return true;
}

bool readIdentity(std::string_view text, JournalEntry& entry) {
  const std::size_t colon = text.find(':');
  return colon != std::string_view::npos && writtenNumber(text.substr(0, colon), entry.device) &&
         writtenNumber(text.substr(colon + 1), entry.inode);
}

// Where a name of the directory stands: 1 there (its status in `st`), 0
// missing, -1 not to be told.
int look(int dirFd, const std::string& name, struct stat& st) {
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return 1;
  return errno == ENOENT ? 0 : -1;
}

bool usersFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool isRecorded(const struct stat& st, const JournalEntry& entry) {
  return static_cast<std::uint64_t>(st.st_dev) == entry.device && static_cast<std::uint64_t>(st.st_ino) == entry.inode;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the files a journal names are still what its placing left: a new
// file still there is the user's, the very file recorded, under that one
// name; a kept file is the user's; one that would be put back is the only
// name of the earlier file, with the final name missing or holding the new
// file. Anything else (a file put there under such a name, a link made to
// another file) leaves the whole journal alone.
bool filesAsLeft(int dirFd, const PlacingRecord& record) {
  for (const JournalEntry& entry : record.entries) {
    struct stat hidden, kept, final;
    const int h = look(dirFd, entry.hiddenName, hidden);
    const int k = look(dirFd, entry.keptName, kept);
    const int f = look(dirFd, entry.finalName, final);
    if (h < 0 || k < 0 || f < 0) return false;
    if (h == 1 && !(usersFile(hidden) && isRecorded(hidden, entry) && hidden.st_nlink == 1)) return false;
    if (k == 1 && !usersFile(kept)) return false;
    if (!record.undone) continue;
    const bool finalIsNew = f == 1 && isRecorded(final, entry);
    if (finalIsNew && !usersFile(final)) return false;
    if (k == 1 && !(f == 1 && sameFile(final, kept)) && !((f == 0 || finalIsNew) && kept.st_nlink == 1)) return false;
  }
  return true;
}

// The journal `name` of process `pid` when it is a small regular file of
// this user's: never opened otherwise (a FIFO could block, a device do
// anything), read up to its bound and no further.
std::optional<PlacingRecord> readJournal(int dirFd, const std::string& name, int pid) {
  struct stat found;
  if (::fstatat(dirFd, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0 || !usersFile(found) ||
      static_cast<std::uint64_t>(found.st_size) > kMostJournalBytes)
    return std::nullopt;
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  char bytes[kMostJournalBytes + 1];
  std::size_t have = 0;
  bool readable = ::fstat(fd, &st) == 0 && usersFile(st) && sameFile(st, found);
  while (readable && have < sizeof bytes) {
    const ssize_t n = ::read(fd, bytes + have, sizeof bytes - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      readable = n == 0;
      break;
    }
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!readable || have > kMostJournalBytes) return std::nullopt;
  return parseJournal(std::string_view(bytes, have), pid);
}

void writeToken(std::string& text, std::string_view token) {
  text.append(token);
  text.push_back('\0');
}

bool isJournalName(std::string_view name) { return name.starts_with(kMark) && name.ends_with(kJournalTail); }

// Finishes or undoes the placing of one dead process, when its journal
// holds up; false when it is left alone.
bool repairPlacing(int dirFd, const std::string& journal, int pid) {
  const std::optional<PlacingRecord> record = readJournal(dirFd, journal, pid);
  if (!record || (record->sealed && !filesAsLeft(dirFd, *record))) return false;
  if (record->undone)
    rollBack(dirFd, record->entries);
  else if (record->sealed)
    rollForward(dirFd, record->entries);
  ::unlinkat(dirFd, journal.c_str(), 0);
  return true;
}

// A hidden file of a dead process that nothing still needs: the user's own
// regular file, its process's journal gone.
bool leftover(int dirFd, const std::string& name, int pid) {
  struct stat st;
  return !processRuns(pid) && !nameExists(dirFd, journalName(pid)) && look(dirFd, name, st) == 1 && usersFile(st);
}

}  // namespace

bool nameExists(int dirFd, const std::string& name) {
  struct stat st;
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string journalName(int pid) { return std::string(kMark) + std::to_string(pid) + std::string(kJournalTail); }

int hiddenNameOwner(std::string_view name) {
  if (name.size() > NAME_MAX || !name.starts_with('.')) return 0;
  const std::size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos) return 0;
  const std::string_view tail = name.substr(mark + kMark.size());
  if (mark == 0) return tail.ends_with(kJournalTail) ? processId(tail.substr(0, tail.size() - kJournalTail.size())) : 0;
  const std::size_t dash = tail.find('-');
  unsigned counter = 0;
  if (dash == std::string_view::npos || !writtenNumber(tail.substr(dash + 1), counter) ||
      !plainName(name.substr(1, mark - 1)))
    return 0;
  return processId(tail.substr(0, dash));
}

std::optional<PlacingRecord> parseJournal(std::string_view bytes, int pid) {
  std::string_view rest = bytes, token;
  if (!nextToken(rest, token) || token != kHeader) return std::nullopt;
  PlacingRecord record;
  while (!rest.empty()) {
    if (!nextToken(rest, token)) return std::nullopt;
    if (token == kSeal) {
      record.sealed = true;
      if (rest.empty()) break;
      if (!nextToken(rest, token) || token != kUndone || !rest.empty()) return std::nullopt;
      record.undone = true;
      break;
    }
    if (record.entries.size() == kMostPlacedFiles) return std::nullopt;
    JournalEntry entry;
    std::string_view hidden, final, kept;
    if (!readIdentity(token, entry) || !nextToken(rest, hidden) || !nextToken(rest, final) || !nextToken(rest, kept))
      return std::nullopt;
    if (!plainName(final) || !runNameFor(hidden, final, pid) || !runNameFor(kept, final, pid) || hidden == kept)
      return std::nullopt;
    // Distinct final names make all the hidden names distinct too.
    for (const JournalEntry& earlier : record.entries) {
      if (earlier.finalName == final) return std::nullopt;
    }
    entry.hiddenName = hidden;
    entry.finalName = final;
    entry.keptName = kept;
    record.entries.push_back(std::move(entry));
  }
  return record;
}

bool writeJournal(int dirFd, const std::string& name, const std::vector<JournalEntry>& entries) {
  if (entries.size() > kMostPlacedFiles) {
    errno = E2BIG;
    return false;
  }
  std::string text;
  writeToken(text, kHeader);
  for (const JournalEntry& entry : entries) {
    for (const std::string* n : {&entry.hiddenName, &entry.finalName, &entry.keptName}) {
      if (n->size() > NAME_MAX) {
        errno = ENAMETOOLONG;
        return false;
      }
    }
    writeToken(text, std::to_string(entry.device) + ":" + std::to_string(entry.inode));
    writeToken(text, entry.hiddenName);
    writeToken(text, entry.finalName);
    writeToken(text, entry.keptName);
  }
  writeToken(text, kSeal);
  // A journal of this process id left in place (not one the repair could
  // trust) is not written into: opening it could block, or write elsewhere.
  const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  std::string_view left = text;
  while (!left.empty()) {
    const ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlinkat(dirFd, name.c_str(), 0);
      errno = error;
      return false;
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  int error = ::fdatasync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // The journal's name too lasts through a power cut before the first
  // rename it stands for, or a cut just after that rename could leave a
  // mixed pair and no journal to finish it. A file system that cannot sync
  // a directory (EINVAL) is not held to it.
  if (error == 0 && ::fsync(dirFd) != 0 && errno != EINVAL) error = errno;
  if (error != 0) {
    ::unlinkat(dirFd, name.c_str(), 0);
    errno = error;
    return false;
  }
  return true;
}

void markJournalUndone(int dirFd, const std::string& name) noexcept {
  const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  constexpr char kText[] = "undo";  // with its NUL
  static_assert(sizeof kText == kUndone.size() + 1);
  if (::write(fd, kText, sizeof kText) == static_cast<ssize_t>(sizeof kText)) ::fdatasync(fd);
  ::close(fd);
}

void rollForward(int dirFd, const std::vector<JournalEntry>& entries) noexcept {
  for (const JournalEntry& entry : entries) {
    if (nameExists(dirFd, entry.hiddenName))
      ::renameat(dirFd, entry.hiddenName.c_str(), dirFd, entry.finalName.c_str());
  }
  for (const JournalEntry& entry : entries) ::unlinkat(dirFd, entry.keptName.c_str(), 0);
}

void rollBack(int dirFd, const std::vector<JournalEntry>& entries) noexcept {
  for (std::size_t i = entries.size(); i-- > 0;) {
    const JournalEntry& entry = entries[i];
    struct stat st;
    const bool placed =
        ::fstatat(dirFd, entry.finalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && isRecorded(st, entry);
    if (nameExists(dirFd, entry.keptName)) {
      // A kept second link of the file the final name still holds is only
      // removed (rename between two links of one file does nothing). Where
      // the earlier file cannot go back (a directory made in its place), it
      // stays under its kept name: it may be the only copy there is.
      const bool back = ::renameat(dirFd, entry.keptName.c_str(), dirFd, entry.finalName.c_str()) == 0;
      struct stat kept, final;
      const bool oneFile = ::fstatat(dirFd, entry.keptName.c_str(), &kept, AT_SYMLINK_NOFOLLOW) == 0 &&
                           ::fstatat(dirFd, entry.finalName.c_str(), &final, AT_SYMLINK_NOFOLLOW) == 0 &&
                           kept.st_dev == final.st_dev && kept.st_ino == final.st_ino;
      if (back || oneFile) ::unlinkat(dirFd, entry.keptName.c_str(), 0);
    } else if (placed) {
      ::unlinkat(dirFd, entry.finalName.c_str(), 0);
    }
    ::unlinkat(dirFd, entry.hiddenName.c_str(), 0);
  }
}

void repairDirectory(int dirFd, Warnings& warnings) noexcept {
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* list = ::fdopendir(listFd);
  if (list == nullptr) {
    ::close(listFd);
    return;
  }
  const int self = ::getpid();
  bool repaired = false;
  std::size_t leftAlone = 0;
  // Journals first, each as it is met; the names it renames and removes
  // are none that this pass acts on.
  while (const dirent* found = ::readdir(list)) {
    const int owner = hiddenNameOwner(found->d_name);
    // A journal of this very process is one a dead namesake left: this
    // process writes its own only while it holds the lock.
    if (owner == 0 || !isJournalName(found->d_name) || (owner != self && processRuns(owner))) continue;
    try {
      const std::string name = found->d_name;
      if (repairPlacing(dirFd, name, owner)) {
        repaired = true;
        continue;
      }
      if (++leftAlone <= kJournalsNamed)
        addWarning(warnings, name +
                                 ": not a placing journal of a run of yours; left as it is, with the hidden "
                                 "files of process " +
                                 std::to_string(owner));
    } catch (...) {
      // Out of memory: the journal stays, named if there was room.
      ++leftAlone;
    }
  }
  // Then the hidden files of dead processes, unless a journal still names
  // them.
  ::rewinddir(list);
  while (const dirent* found = ::readdir(list)) {
    const int owner = hiddenNameOwner(found->d_name);
    if (owner == 0 || isJournalName(found->d_name)) continue;
    try {
      const std::string name = found->d_name;
      if (leftover(dirFd, name, owner)) ::unlinkat(dirFd, name.c_str(), 0);
    } catch (...) {
      // Out of memory: left for a later run.
    }
  }
  ::closedir(list);
  try {
    if (leftAlone > kJournalsNamed)
      addWarning(warnings,
                 "... and " + std::to_string(leftAlone - kJournalsNamed) + " more such journals, left as they are");
  } catch (...) {
  }
  // Only a finished placing needs its names on disk before this run goes on.
  if (repaired) ::fsync(dirFd);
}

}  // namespace morwenth
