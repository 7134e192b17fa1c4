#ifndef MORWENTH_TEXT_SPILL_FILE_H_
#define MORWENTH_TEXT_SPILL_FILE_H_

// A file without a name beside the outputs, holding data a writer puts
// aside until it knows where the data goes: a .glb's JSON comes before its
// binary chunk, but what the JSON says is known only once every vertex has
// been put. Gone when closed, whatever way the run ends.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace morwenth {

class SpillFile {
 public:
  // In `dir` (where the output goes, so the data stays on its disk);
  // `outputName` heads the faults of writing it.
  SpillFile(const std::filesystem::path& dir, std::string outputName);
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  // Appends the bytes; gives back where they start.
  std::uint64_t append(std::string_view bytes);
  // `size` bytes from `offset` into `to`.
  void read(std::uint64_t offset, std::size_t size, char* to) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string outputName_;
};

}  // namespace morwenth

#endif  // MORWENTH_TEXT_SPILL_FILE_H_
