/*
 * Packs tagged byte lists into a buffer that spills to a file, then hands them back in the order
 * put. One running offset serves both places: positions below spilled_ lie in the file, the rest
 * in the buffer. Reading ends when that offset reaches the sum of the two.
 */
#include "gltf/object_stream.h"

#include <cstring>
#include <utility>

namespace morwenth {

namespace {

// A list's head: its tag and its size.
struct ListHead {
  StreamTag tag;
  std::uint64_t bytes;
};
static_assert(sizeof(ListHead) == 16, "a list's head is its numbers' bits, no padding");

}  // namespace

ObjectStream::ObjectStream(const std::filesystem::path& dir, std::string outputName, std::size_t bufferBytes)
    : file_(dir, std::move(outputName)), bufferBytes_(bufferBytes) {}

void ObjectStream::put(StreamTag tag, std::initializer_list<std::string_view> parts) {
  ListHead head{tag, 0};
  for (const std::string_view part : parts) head.bytes += part.size();
  buffer_.append(reinterpret_cast<const char*>(&head), sizeof head);
  for (const std::string_view part : parts) buffer_.append(part);
  // Checked only after a whole list is in, so a spill ends between lists and neither a head nor
  // its bytes are ever split between file and buffer.
  if (buffer_.size() >= bufferBytes_) spill();
}

void ObjectStream::spill() {
  spilled_ += buffer_.size();
  file_.append(buffer_);
  buffer_.clear();
}

bool ObjectStream::next(StreamTag& tag, std::string& to) {
  // `n` bytes from where the reading stands: the file's, then the buffer's.
  auto take = [this](char* to, std::size_t n) {
    if (readAt_ < spilled_)
      file_.read(readAt_, n, to);
    else
      std::memcpy(to, buffer_.data() + (readAt_ - spilled_), n);
    readAt_ += n;
  };
  if (readAt_ == spilled_ + buffer_.size()) return false;
  ListHead head;
  take(reinterpret_cast<char*>(&head), sizeof head);
  tag = head.tag;
  const std::size_t at = to.size();
  to.resize(at + static_cast<std::size_t>(head.bytes));
  take(to.data() + at, static_cast<std::size_t>(head.bytes));
  return true;
}

}  // namespace morwenth
