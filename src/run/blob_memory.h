#ifndef MORWENTH_RUN_BLOB_MEMORY_H_
#define MORWENTH_RUN_BLOB_MEMORY_H_

// What one colour file's blob may hold in memory: its components and the
// grid's brick lists together, and with -compress (which packs the surfaces
// whole) the surfaces as the packing holds them. A colour file is found in
// the run's directory, so its size says nothing about what a run can
// afford: the reading, the planning and the bound on the surface each check
// what they are about to take against this before they take it, and refuse
// the file instead.

#include <cstdint>
#include <string>

namespace morwenth {

constexpr std::uint64_t kBlobMemory = std::uint64_t{256} << 20;

// "256 MiB"; a limit below a mebibyte (as tests set) in bytes.
inline std::string memoryText(std::uint64_t bytes) {
  if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace morwenth

#endif  // MORWENTH_RUN_BLOB_MEMORY_H_
