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
constexpr std::string_view kEnd = "end";
constexpr std::string_view kUndone = "undo";
constexpr std::string_view kMark = ".morwenth-";
constexpr std::string_view kJournalTail = ".journal";

bool exists(int dirFd, const std::string& name) {
  struct stat st;
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether a process with this id still runs (one of another user counts).
bool processRuns(int pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

int wholeNumber(std::string_view text) {
  int n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size() && n > 0 ? n : 0;
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

struct ReadJournal {
  std::vector<JournalEntry> entries;
  bool complete = false;  // every entry written: the renames may have begun
  bool undone = false;
};

ReadJournal readJournal(int dirFd, const std::string& name) {
  ReadJournal journal;
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return journal;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::vector<std::string_view> tokens;
  std::string_view rest = text;
  for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1))
    tokens.push_back(rest.substr(0, end));
  if (tokens.empty() || tokens[0] != kHeader) return journal;
  std::size_t i = 1;
  while (i + 4 <= tokens.size() && tokens[i] != kEnd) {
    JournalEntry entry;
    const std::string_view identity = tokens[i];
    const std::size_t colon = identity.find(':');
    if (colon == std::string_view::npos) return journal;
    std::from_chars(identity.data(), identity.data() + colon, entry.device);
    std::from_chars(identity.data() + colon + 1, identity.data() + identity.size(), entry.inode);
    entry.hiddenName = tokens[i + 1];
    entry.finalName = tokens[i + 2];
    entry.keptName = tokens[i + 3];
    journal.entries.push_back(std::move(entry));
    i += 4;
  }
  journal.complete = i < tokens.size() && tokens[i] == kEnd;
  journal.undone = journal.complete && i + 1 < tokens.size() && tokens[i + 1] == kUndone;
  return journal;
}

void writeToken(std::string& text, std::string_view token) {
  text.append(token);
  text.push_back('\0');
}

}  // namespace

std::string journalName(int pid) { return std::string(kMark) + std::to_string(pid) + std::string(kJournalTail); }

int hiddenNameOwner(std::string_view name) {
  if (name.empty() || name[0] != '.') return 0;
  const std::size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos) return 0;
  const std::string_view tail = name.substr(mark + kMark.size());
  if (tail.ends_with(kJournalTail))
    return mark == 0 ? wholeNumber(tail.substr(0, tail.size() - kJournalTail.size())) : 0;
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos || !allDigits(tail.substr(dash + 1))) return 0;
  return wholeNumber(tail.substr(0, dash));
}

bool writeJournal(int dirFd, const std::string& name, const std::vector<JournalEntry>& entries) {
  std::string text;
  writeToken(text, kHeader);
  for (const JournalEntry& entry : entries) {
    writeToken(text, std::to_string(entry.device) + ":" + std::to_string(entry.inode));
    writeToken(text, entry.hiddenName);
    writeToken(text, entry.finalName);
    writeToken(text, entry.keptName);
  }
  writeToken(text, kEnd);
  const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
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
  if (::fdatasync(fd) != 0 || ::close(fd) != 0) {
    const int error = errno;
    ::unlinkat(dirFd, name.c_str(), 0);
    errno = error;
    return false;
  }
  return true;
}

void markJournalUndone(int dirFd, const std::string& name) noexcept {
  const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  std::string text;
  writeToken(text, kUndone);
  if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) ::fdatasync(fd);
  ::close(fd);
}

void rollForward(int dirFd, const std::vector<JournalEntry>& entries) noexcept {
  for (const JournalEntry& entry : entries) {
    if (exists(dirFd, entry.hiddenName)) ::renameat(dirFd, entry.hiddenName.c_str(), dirFd, entry.finalName.c_str());
  }
  for (const JournalEntry& entry : entries) ::unlinkat(dirFd, entry.keptName.c_str(), 0);
}

void rollBack(int dirFd, const std::vector<JournalEntry>& entries) noexcept {
  for (std::size_t i = entries.size(); i-- > 0;) {
    const JournalEntry& entry = entries[i];
    struct stat st;
    const bool placed = ::fstatat(dirFd, entry.finalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        static_cast<std::uint64_t>(st.st_dev) == entry.device &&
                        static_cast<std::uint64_t>(st.st_ino) == entry.inode;
    if (exists(dirFd, entry.keptName)) {
      // A kept second link of the file the final name still holds is only
      // removed (rename between two links of one file does nothing).
      ::renameat(dirFd, entry.keptName.c_str(), dirFd, entry.finalName.c_str());
      ::unlinkat(dirFd, entry.keptName.c_str(), 0);
    } else if (placed) {
      ::unlinkat(dirFd, entry.finalName.c_str(), 0);
    }
    ::unlinkat(dirFd, entry.hiddenName.c_str(), 0);
  }
}

void repairDirectory(int dirFd) noexcept {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return;
  DIR* list = ::fdopendir(listFd);
  if (list == nullptr) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> journals, leftovers;
  const int self = ::getpid();
  while (const dirent* entry = ::readdir(list)) {
    const std::string name = entry->d_name;
    const int owner = hiddenNameOwner(name);
    if (owner == 0) continue;
    const bool journal = name.ends_with(kJournalTail) && name.starts_with(kMark);
    // A journal of this very process is one a dead namesake left: this
    // process writes its own only while it holds the lock.
    if (journal && (owner == self || !processRuns(owner))) journals.push_back(name);
    else if (!journal && !processRuns(owner)) leftovers.push_back(name);
  }
  ::closedir(list);
  for (const std::string& name : journals) {
    const ReadJournal journal = readJournal(dirFd, name);
    if (journal.undone) rollBack(dirFd, journal.entries);
    else if (journal.complete) rollForward(dirFd, journal.entries);
    ::unlinkat(dirFd, name.c_str(), 0);
  }
  for (const std::string& name : leftovers) ::unlinkat(dirFd, name.c_str(), 0);
  // Only a finished placing needs its names on disk before this run goes on.
  if (!journals.empty()) ::fsync(dirFd);
}

}  // namespace morwenth
