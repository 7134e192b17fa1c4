#ifndef MORWENTH_COMMON_PENDING_OUTPUTS_H_
#define MORWENTH_COMMON_PENDING_OUTPUTS_H_

// The complete output files of a run that have no name yet. A scene file
// and the object file it includes only make sense together, so none of them
// replaces its earlier file until the last is complete; then all are put in
// place in the order they were made. A run that fails or is interrupted
// discards them and leaves every name as it found it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace morwenth {

// How an output is held until it is named. An unnamed file (O_TMPFILE)
// vanishes with the process however it dies; a named temporary file is the
// fallback where the file system refuses unnamed ones, and must be removed
// by the run itself. Tests choose the named form to exercise that fallback.
enum class TemporaryFiles { unnamed, named };

// A fresh hidden name in `dir` for a temporary file of `name`.
std::filesystem::path temporaryPath(const std::filesystem::path& dir, std::string_view name);

// Faults (naming `name`) when `path` exists as anything a new file may not
// replace: a directory or other non-file, or a write-protected file.
void checkReplaceable(const std::filesystem::path& path, const std::string& name);

// One complete file waiting for its name.
struct PendingFile {
  std::string name;                 // as fault lines name it
  std::filesystem::path finalPath;
  std::filesystem::path tempPath;   // empty while the file has no name
  int fd = -1;                      // the unnamed file, kept open until named
};

class PendingOutputs {
 public:
  PendingOutputs() = default;
  PendingOutputs(const PendingOutputs&) = delete;
  PendingOutputs& operator=(const PendingOutputs&) = delete;
  ~PendingOutputs() { discard(); }

  // Takes over the file (its descriptor or temporary name).
  void add(const PendingFile& file);
  bool empty() const { return files_.empty(); }

  // Puts every file in place, in the order added. A fault on the way undoes
  // what was already placed (an earlier file is kept under a hidden name
  // until all are placed), discards the rest and throws the OutputFault of
  // the file that failed.
  void publish();
  // Removes every file not yet placed.
  void discard() noexcept;

 private:
  std::vector<PendingFile> files_;
};

}  // namespace morwenth

#endif  // MORWENTH_COMMON_PENDING_OUTPUTS_H_
