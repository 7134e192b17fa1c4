#ifndef MORWENTH_PLACING_PENDING_OUTPUTS_H_
#define MORWENTH_PLACING_PENDING_OUTPUTS_H_

// The complete output files of a run that have no name yet. A scene file
// and the object file it includes only make sense together, so none of them
// replaces its earlier file until the last is complete; then all are put in
// place in the order they were made. A run that fails or is interrupted
// discards them and leaves every name as it found it. What a file holds
// (text or not) is the writer's business: this layer places finished files.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/warnings.h"
#include "placing/directory_lock.h"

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
  std::string name;                 // as fault lines name it
  std::filesystem::path finalPath;
  std::filesystem::path tempPath;   // empty while the file has no name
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

  // Puts every file in place, in the order added, under `lock`, the held
  // lock of their directory, which was repaired (repairPlacings) since it
  // was taken: a journal of this placing is written, then each file goes
  // to its name (the earlier file's mode, owner and group kept). A fault on
  // the way puts back what was already placed, discards the rest and throws
  // the OutputFault of the file that failed. However it ends, short of a
  // kill, no hidden name of the placing is left.
  void publish(const DirectoryLock& lock);
  // The same with the lock taken here (a signal during the wait throws
  // Interrupted, the files discarded) and the directory repaired, its
  // journals left alone named in `warnings`.
  void publish(Warnings& warnings);
  // Removes every file not yet placed.
  void discard() noexcept;

  // Called before each step of a placing that changes the directory, with
  // the step's number from 0, so a test can stop the placing between any
  // two of them.
  void watchSteps(std::function<void(int step)> watch) { watch_ = std::move(watch); }

 private:
  void step();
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

}  // namespace morwenth

#endif  // MORWENTH_PLACING_PENDING_OUTPUTS_H_
