#ifndef MORWENTH_GLB_SPILLED_LIST_H_
#define MORWENTH_GLB_SPILLED_LIST_H_

// The lists of a .glb's binary chunk while they are gathered: the JSON in
// front of them is known only at the end, so each list goes through a
// small buffer into a spill file beside the output, and is copied to its
// place once the JSON is written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/binary_file.h"
#include "text/spill_file.h"

namespace morwenth {

// A .glb gives its length in 32 bits. Too large is a fault of the file being
// written, headed by its name, not of any input.
constexpr std::uint64_t kLargestGlb = 0xffffffffu;
[[noreturn]] void glbTooLarge(const std::string& fileName);

// The last guard before a number goes into the binary chunk: a glTF file
// holds no infinity or NaN, so one that got this far is a fault of the run,
// never a file a reader refuses.
void refuseNonFinite(const float* values, std::size_t count);

// What all the lists of one file share: the spill file, the size of each
// list's buffer, and the bytes of all of them so far, as the file will hold
// them at most.
struct ListSpill {
  ListSpill(const std::filesystem::path& dir, const std::string& fileName) : file(dir, fileName), name(fileName) {}
  SpillFile file;
  std::string name;  // of the .glb, for its faults
  std::size_t bufferBytes = 1 << 16;
  std::uint64_t bytes = 0;
};

// One list: what its buffer held before is in the spill file, in pieces in
// order.
struct SpilledList {
  struct Piece {
    std::uint64_t at, size;
  };
  std::vector<Piece> spilled;
  std::string buffer;
  std::uint64_t size = 0;

  // Faults when the lists together pass what a .glb holds.
  void put(ListSpill& spill, std::string_view bytes);
  // The list to `at` in `file`, its 32-bit indices made 16 bits on the way
  // where `narrow`; zeros to the next multiple of 4 where `pad`.
  void copyTo(BinaryWriter& file, std::uint64_t at, bool narrow, const SpillFile& spill, bool pad = true) const;
  // The whole list to `to` (its size).
  void read(const SpillFile& spill, char* to) const;
  // `bytes` of the list from byte `from` on to `to`.
  void read(const SpillFile& spill, std::uint64_t from, std::uint64_t bytes, char* to) const;
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_SPILLED_LIST_H_
