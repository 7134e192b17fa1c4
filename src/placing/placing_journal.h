#ifndef MORWENTH_PLACING_PLACING_JOURNAL_H_
#define MORWENTH_PLACING_PLACING_JOURNAL_H_

// What a placing is about to do, written down in the directory before its
// first rename, so that a run killed halfway (kill -9, a power cut) leaves
// enough for the next run there to finish the placing: every new file is
// complete by then, so the placing is rolled forward; one that was being
// undone after a fault is rolled back. The journal and every hidden file a
// run makes carry its process id, so what a dead process left can be told
// from what a live one is still working on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morwenth {

// One output of a placing, by names in the directory.
struct JournalEntry {
  std::string hiddenName;  // the complete new file, until it is placed
  std::string finalName;
  std::string keptName;    // where the file the final name held is kept until all are placed
  std::uint64_t device = 0, inode = 0;  // the new file's identity, to tell it from the earlier one
};

// ".morwenth-PID.journal"
std::string journalName(int pid);

// The process id in a hidden name a run makes (".NAME.morwenth-PID-N" or a
// journal's name); 0 for any other name.
int hiddenNameOwner(std::string_view name);

// Writes the journal `name` into the directory `dirFd` and flushes it to
// disk. Returns false (errno set) when it cannot.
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
// processes. The caller holds the directory's lock and has no placing of
// its own under way.
void repairDirectory(int dirFd) noexcept;

}  // namespace morwenth

#endif  // MORWENTH_PLACING_PLACING_JOURNAL_H_
