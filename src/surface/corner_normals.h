#ifndef MORWENTH_SURFACE_CORNER_NORMALS_H_
#define MORWENTH_SURFACE_CORNER_NORMALS_H_

// Smooth shading: a corner that several triangles share (the same
// coordinates after the cuts) takes the normalised mean of their unit
// normals, so the tracer shades the surface as one curved piece. The sums
// are kept for every distinct corner of the file, so memory grows with
// their number; nothing else of the file is held. Each sum is taken in the
// order of the file, whatever the layout of the table, so the normals come
// out the same however the triangles were gathered.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/text_file.h"
#include "surface/triangle.h"

namespace morwenth {

struct CornerNormals {
  // One distinct corner. Before finishCornerNormals: the bit patterns of its
  // coordinates, the sum of the unit normals met there and how many; after
  // it: the normal written there, or count 0 where the triangle's own normal
  // stands (a corner of one triangle, or normals that cancel).
  struct Entry {
    std::uint32_t x, y, z;
    float nx, ny, nz;
    std::uint32_t count;
  };
  static constexpr std::size_t kChunkBits = 16;  // entries in chunks, so growing copies none
  std::vector<std::unique_ptr<Entry[]>> chunks;
  std::size_t entries = 0;
  // Open addressing over the entries: 0 empty, else entry number + 1.
  std::vector<std::uint32_t> slots;
};

// Adds the unit normal of a triangle to each of its cut corners.
void addTriangleNormal(CornerNormals& normals, const Triangle& cut, const Vertex& unit);

// Turns every sum into the normal written at its corner: divided by its
// length (a single) and cut to five decimals, as a patch's normal is.
void finishCornerNormals(CornerNormals& normals);

// The normal written at `corner` of a triangle whose own normal is
// `ownNormal`.
Vertex cornerNormal(const CornerNormals& normals, const Vertex& corner, const Vertex& ownNormal);

// The bytes the table holds, for the benchmark and the tests.
std::size_t cornerNormalsBytes(const CornerNormals& normals);

// The smoothing pass: every triangle of the open data file read and cut as
// the writing pass reads it, degenerate ones left out; then finished.
CornerNormals gatherCornerNormals(TextReader& data, TriangleSource source);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_CORNER_NORMALS_H_
