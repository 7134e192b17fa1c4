#ifndef MORWENTH_GLB_CORNER_COPY_H_
#define MORWENTH_GLB_CORNER_COPY_H_

// A welded geometry written back without its indices: each corner's vertex
// in corner order, for the geometries the weld could not shrink. The lists
// are read a run of corners at a time, so memory stays flat however large
// the geometry is.

#include <cstddef>
#include <cstdint>

#include "glb/spilled_list.h"
#include "text/binary_file.h"
#include "text/spill_file.h"

namespace morwenth {

// The corners a run of the copy takes.
constexpr std::size_t kCopyCorners = std::size_t{1} << 16;

// The vertex of each of `indices`' 32-bit numbers, `vertexBytes` each from
// `vertices`, one after another to `at` in `file`. A run reads at once the
// vertices its corners reach at its end (where a geometry that shares
// little has nearly all of them, in order), and each further back alone.
void copyCorners(BinaryWriter& file, std::uint64_t at, const SpilledList& vertices, const SpilledList& indices,
                 std::size_t vertexBytes, const SpillFile& spill, std::size_t runCorners = kCopyCorners);

}  // namespace morwenth

#endif  // MORWENTH_GLB_CORNER_COPY_H_
