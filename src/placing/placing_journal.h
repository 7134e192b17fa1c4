#ifndef MORWENTH_PLACING_PLACING_JOURNAL_H_
#define MORWENTH_PLACING_PLACING_JOURNAL_H_

// What a placing is about to do, written down in the directory before its
// first rename, so that a run killed halfway (kill -9, a power cut) leaves
// enough for the next run there to finish the placing: every new file is
// complete by then, so the placing is rolled forward; one that was being
// undone after a fault is rolled back. The journal and every hidden file a
// run makes carry its process id, so what a dead process left can be told
// from what a live one is still working on.
//
// The directory may hold files someone else put there (an unpacked archive,
// a shared folder), so the repair acts only on a journal that can be nothing
// but one of this user's runs': a small regular file of the user's naming
// only the hidden files that process makes and plain names beside them,
// whose new files are still the very files it recorded. Anything else is
// left as it is and named in a warning.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/warnings.h"

namespace morwenth {

// The most files one placing puts in place (a run makes a scene and the
// file it includes at most), which bounds the size of a journal.
constexpr std::size_t kMostPlacedFiles = 4;

// One output of a placing, by names in the directory.
struct JournalEntry {
  std::string hiddenName;  // the complete new file, until it is placed
  std::string finalName;
  std::string keptName;                 // where the file the final name held is kept until all are placed
  std::uint64_t device = 0, inode = 0;  // the new file's identity, to tell it from the earlier one
};

// The largest journal a run writes: kMostPlacedFiles entries, each name at
// most NAME_MAX bytes, the undo mark after them.
constexpr std::size_t kMostJournalBytes = 19 + kMostPlacedFiles * ((20 + 1 + 20 + 1) + 3 * (NAME_MAX + 1)) + 4 + 5;

// What a journal says.
struct PlacingRecord {
  std::vector<JournalEntry> entries;
  bool sealed = false;  // every entry written: the renames may have begun
  bool undone = false;
};

// Whether the directory `dirFd` holds `name` as anything (a link is not
// followed): a name in use, whatever it leads to.
bool nameExists(int dirFd, const std::string& name);

// ".morwenth-PID.journal"
std::string journalName(int pid);

// The process id in a hidden name a run makes (".NAME.morwenth-PID-N", NAME
// a plain file name, or a journal's name); 0 for any other name.
int hiddenNameOwner(std::string_view name);

// The journal's bytes read as one a run of `pid` could have written: the
// header, at most kMostPlacedFiles entries of that run's names, then the seal
// (and the undo mark) or nothing more, where the writing was cut off between
// two entries. nullopt for anything else.
std::optional<PlacingRecord> parseJournal(std::string_view bytes, int pid);

// Writes the journal `name` into the directory `dirFd` and flushes it, and
// the directory holding its name, to disk. Returns false (errno set) when
// it cannot, or when the entries are more, or their names longer, than a
// journal may hold.
bool writeJournal(int dirFd, const std::string& name, const std::vector<JournalEntry>& entries);
// Notes in the journal that its placing is being undone.
void markJournalUndone(int dirFd, const std::string& name) noexcept;

// Puts every new file in its place and removes the kept ones; entries
// already placed are passed over.
void rollForward(int dirFd, const std::vector<JournalEntry>& entries) noexcept;
// Puts back, newest first, what the placing changed so far, and removes the
// new files.
void rollBack(int dirFd, const std::vector<JournalEntry>& entries) noexcept;

// Finishes or undoes each placing whose journal a process that no longer
// runs left in the directory, then removes the hidden files of such
// processes that no journal left in place still names. A journal that is
// not one of this user's runs' is left, with that process's hidden files,
// and named in `warnings`. The caller holds the directory's lock and has no
// placing of its own under way.
void repairDirectory(int dirFd, Warnings& warnings) noexcept;

}  // namespace morwenth

#endif  // MORWENTH_PLACING_PLACING_JOURNAL_H_
