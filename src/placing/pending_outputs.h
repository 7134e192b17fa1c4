#ifndef MORWENTH_PLACING_PENDING_OUTPUTS_H_
#define MORWENTH_PLACING_PENDING_OUTPUTS_H_

// The complete output files of a run that have no name yet. A scene file
// and the object file it includes only make sense together, so none of them
// replaces its earlier file until the last is complete; then all are put in
// place in the order they were made. A run that fails or is interrupted
// discards them and leaves every name as it found it. What a file holds
// (text or not) is the writer's business: this layer places finished files.
//
// The placing protocol, the one account of it. Each step says what is on
// disk once it is done, and what the repair (repairPlacings, run by the next
// run in the directory before it reads anything and again under the lock)
// does for a run killed (kill -9, a power cut) during it.
//
//  1. Write: each output is written into a file without a name (O_TMPFILE),
//     or under a hidden name where the file system refuses that
//     (createPendingFile, for the writers of output_file). Killed: an
//     unnamed file goes with the process; a hidden one, its process dead
//     and no journal of it there, is removed.
//  2. Hand over: each complete file's bytes are flushed to disk
//     (PendingOutputs::add, as its writer completes it). Durable: the
//     bytes, under no name a user sees. Killed: as 1.
//  3. Lock: the directory's lock is waited for (DirectoryLock); a signal
//     ends the wait, the run is interrupted and changes nothing. Killed: as
//     1; the kernel lets go of the lock.
//  4. Repair under the lock: what dead runs left is set right, so this
//     placing starts from a directory no other placing is half through.
//     Killed: as 1; what the repair left half done, the next repair does.
//  5. Last words: the warnings are written while a signal still ends the
//     run (the top level's part, which placeOutputs calls). Killed: as 1.
//  6. The commit point: the signals are held (InterruptionHold) until the
//     outputs are placed; past it the run ends as a finished one.
//  7. Name: each file takes the mode of the file it replaces, an unnamed
//     one a hidden name beside its final one, and a second hidden name is
//     chosen for the earlier file (nameFiles). Killed: the hidden names of a
//     dead process with no journal are removed; nothing was placed.
//  8. Journal: the intent (each file's hidden, final and kept names and its
//     identity) is written, sealed and flushed with the directory's names
//     (writeIntent). Killed before the seal: the repair removes the journal,
//     then the hidden files, as 7. Sealed: from here a kill is rolled
//     forward.
//  9. Swap, file by file in order: the earlier file is kept under its kept
//     name (a second link, or moved aside where links are refused), then
//     the new file is renamed over the final name; then the directory's
//     names are flushed (swapIntoPlace). Killed: the repair renames each new
//     file still under its hidden name over its final name and removes the
//     kept names (rollForward), once it finds the files as the journal left
//     them (else it leaves them, named in a warning). A fault instead of a
//     kill is undone by this run: the journal is marked undone, every name
//     put back (rollBack) and the journal removed; a kill during that undo
//     is rolled back by the repair, which reads the undo mark.
// 10. Tidy: the kept names are removed, then the journal (removeKept).
//     Durable: every new file under its name. Killed: the repair removes
//     what is left of the kept names and the journal (a roll forward with
//     nothing left to rename).
//
// Then the lock is let go and the run says it is done. placeOutputs runs
// steps 3 to 10 in this order; the roads make steps 1 and 2. A test stops a
// placing before each change to the directory in steps 7 to 10
// (watchSteps).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/interruption.h"
#include "base/warnings.h"
#include "placing/directory_lock.h"
#include "placing/placing_journal.h"

namespace morwenth {

// How an output is held until it is named. An unnamed file (O_TMPFILE)
// vanishes with the process however it dies; a named temporary file is the
// fallback where the file system refuses unnamed ones, and is removed by
// the run itself or, after a kill, by the next run in the directory. Tests
// choose the named form to exercise that fallback.
enum class TemporaryFiles { unnamed, named };

// A fresh hidden name in `dir` for a temporary file of `name`.
std::filesystem::path temporaryPath(const std::filesystem::path& dir, std::string_view name);

// Faults (naming `name`) when `path` exists as anything a new file may not
// replace: a directory or other non-file, or a write-protected file; or
// when the directory would not let this process replace the name (in a
// sticky directory another user's name in another user's directory; an
// immutable or append-only name or directory).
void checkReplaceable(const std::filesystem::path& path, const std::string& name);

// One output file, open for writing, waiting for its name.
struct PendingFile {
  std::string name;  // as fault lines name it
  std::filesystem::path finalPath;
  std::filesystem::path tempPath;  // empty while the file has no name
  int fd = -1;
};

// Creates the file an output of `dir` is written into (mode 0666 less the
// umask): unnamed where the file system allows, else under a hidden name.
// Faults when the final name exists as anything but a regular file that may
// be written, or when the file cannot be created.
PendingFile createPendingFile(const std::filesystem::path& dir, std::string_view name, TemporaryFiles temporaries);
// Closes and removes a file that will not be placed.
void discardPendingFile(PendingFile& file) noexcept;

class PendingOutputs {
 public:
  PendingOutputs() = default;
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;
  ~PendingOutputs() { discard(); }

  // Takes over the complete file and flushes its bytes to disk, so that a
  // power cut after the placing leaves the new file, not an empty one.
  // Faults when the flush fails, or when the list holds as many files as a
  // placing may (the list owns the file even then).
  void add(const PendingFile& file);
  bool empty() const { return files_.empty(); }
  // The directory the files go to.
  std::filesystem::path directory() const;

  // Steps 7 to 10: puts every file in place, in the order added, under
  // `lock`, the held lock of their directory, which was repaired
  // (repairPlacings) since it was taken; each file goes to its name with
  // the earlier file's mode, owner and group. A fault on the way puts back
  // what was already placed, discards the rest and throws the OutputFault
  // of the file that failed. However it ends, short of a kill, no hidden
  // name of the placing is left.
  void publish(const DirectoryLock& lock);
  // The same with the lock taken here (a signal during the wait throws
  // Interrupted, the files discarded) and the directory repaired, its
  // journals left alone named in `warnings`.
  void publish(Warnings& warnings);
  // Removes every file not yet placed.
  void discard() noexcept;

  // Called before each change a placing makes to the directory (steps 7 to
  // 10), numbered from 0, so a test can stop the placing between any two.
  void watchSteps(std::function<void(int step)> watch) { watch_ = std::move(watch); }

 private:
  void step();
  // The steps of publish, each under the lock's directory `dirFd`.
  std::vector<JournalEntry> nameFiles(int dirFd);
  void writeIntent(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries);
  void swapIntoPlace(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries);
  void removeKept(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries);
  std::vector<PendingFile> files_;
  std::function<void(int)> watch_;
  int steps_ = 0;
};

// Repairs what killed runs left in the directory whose lock is held (see
// repairDirectory), naming in `warnings` each journal it leaves alone.
void repairPlacings(const DirectoryLock& lock, Warnings& warnings) noexcept;
// The same for `dir`, its lock taken for the repair only; a signal during
// the wait for it throws Interrupted.
void repairPlacings(const std::filesystem::path& dir, Warnings& warnings);

// Steps 3 to 10 of the protocol for a run whose outputs are all in
// `pending`: its directory's lock waited for and the directory repaired
// under it (naming in `warnings` what it leaves alone), then `lastWords`
// (what the run says while a signal still ends it; a signal noted by then
// interrupts it), the commit point, where `hold` is made (the caller keeps
// it past the placing), and the placing itself. Nothing to place: no lock,
// no repair, the rest as ever. A fault or an interruption on the way
// discards the outputs before the lock is let go.
void placeOutputs(PendingOutputs& pending, Warnings& warnings, const std::function<void()>& lastWords,
                  std::optional<InterruptionHold>& hold);

}  // namespace morwenth

#endif  // MORWENTH_PLACING_PENDING_OUTPUTS_H_
