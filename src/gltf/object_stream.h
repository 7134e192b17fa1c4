#ifndef MORWENTH_GLTF_OBJECT_STREAM_H_
#define MORWENTH_GLTF_OBJECT_STREAM_H_

// The generator's objects put aside while its file is read once. A .glb
// declares its geometries before any corner is put, and which colours have
// any is known only at the file's end; so each joined piece's lists go, in
// file order and tagged with what they are, through a buffer into a spill
// file beside the output, and come back in the same order once the file's
// structure is made from the totals. Memory holds the buffer and one list.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/spill_file.h"

namespace morwenth {

// What a list is and whose: the road's own numbers.
struct StreamTag {
  std::uint32_t kind = 0;
  std::uint32_t key = 0;
};

class ObjectStream {
 public:
  // In `dir`, its faults headed by `outputName` (the spill is the output's
  // data on its way); the buffer is written out once it holds
  // `bufferBytes`.
  ObjectStream(const std::filesystem::path& dir, std::string outputName, std::size_t bufferBytes);

  // One list, its bytes the parts one after another.
  void put(StreamTag tag, std::initializer_list<std::string_view> parts);

  // The next list in the order put, its bytes appended to `to`; false
  // after the last. Reading starts once nothing more is put.
  bool next(StreamTag& tag, std::string& to);

 private:
  void spill();

  SpillFile file_;
  std::size_t bufferBytes_;
  std::string buffer_;
  std::uint64_t spilled_ = 0;  // bytes in the file
  std::uint64_t readAt_ = 0;   // of the lists in the file, then the buffer
};

}  // namespace morwenth

#endif  // MORWENTH_GLTF_OBJECT_STREAM_H_
