#ifndef MORWENTH_TEXT_BINARY_FILE_H_
#define MORWENTH_TEXT_BINARY_FILE_H_

// A binary file written in ranges at any offset, in any order: a .glb's
// lists fill in as they come and its front is patched last. Like the text
// writer it writes into a file it is given and looks for a noted signal at
// every write.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/writer_file.h"

namespace morwenth {

class BinaryWriter {
 public:
  // A writer into `file`; `name` heads the faults of writing it.
  BinaryWriter(std::string name, std::unique_ptr<WriterFile> file);
  BinaryWriter(BinaryWriter&&) noexcept = default;
  BinaryWriter& operator=(BinaryWriter&&) = delete;
  BinaryWriter(const BinaryWriter&) = delete;
  BinaryWriter& operator=(const BinaryWriter&) = delete;

  // Bytes at `offset` of the file, past or over what is already there.
  // Faults as a write does.
  void writeAt(std::uint64_t offset, std::string_view bytes);
  // Reads back `size` bytes written at `offset` (a page carries the finished
  // .glb); faults as a write does, and where the file is shorter.
  void readAt(std::uint64_t offset, char* to, std::size_t size) const;
  // The file's length so far.
  std::uint64_t size() const;
  // Hands the complete file on; a writer dropped before that drops its file.
  void complete();
  bool completed() const { return file_ == nullptr; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<WriterFile> file_;
};

}  // namespace morwenth

#endif  // MORWENTH_TEXT_BINARY_FILE_H_
