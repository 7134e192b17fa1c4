#ifndef MORWENTH_RUN_INPUT_FILES_H_
#define MORWENTH_RUN_INPUT_FILES_H_

// The input files a run opened, as they were at their first opening. A data
// file is read in two or three passes and info.txt twice; if a file changes
// in between, the passes would disagree (heights of one file with the
// triangles of another), and how that shows would hang on the thread
// count. So each later opening must find the same file, and before the
// outputs are placed (or when a fault ends the run) every input is looked
// at again: a change of identity, size or modification time ends the run
// with one cause line, the same however many workers read the file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace morwenth {

// What tells one state of a file from another without reading it.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t seconds = 0, nanoseconds = 0;  // modification time
  bool operator==(const FileStamp&) const = default;
};

struct InputRecord {
  std::string name;  // as cause lines name it
  std::filesystem::path path;
  FailureEnd end = FailureEnd::none;  // armed at its last opening: the failure end of a change
  FileStamp stamp;
};

struct InputFiles {
  std::vector<InputRecord> files;
  // Called after each opening of an input with the name asked for: tests
  // change a file there, between two passes.
  std::function<void(std::string_view name)> afterOpening;
};

// Notes the input `name` just opened as `fd` at `path`, under the failure
// end armed now. Pipes and other non-files are passed over (they cannot be
// read twice anyway). Faults with changedCause when an earlier opening
// found another state of the file.
void noteOpening(InputFiles& inputs, const std::string& name, const std::filesystem::path& path, int fd,
                 FailureEnd armed);

// The first input that is no longer as it was first opened (gone, another
// file, another size or time), or nullptr.
const InputRecord* changedInput(const InputFiles& inputs);

// "hills.ray: changed while it was read; no file was changed"
std::string changedCause(const InputRecord& input);

}  // namespace morwenth

#endif  // MORWENTH_RUN_INPUT_FILES_H_
