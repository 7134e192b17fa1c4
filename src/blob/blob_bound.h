#ifndef MORWENTH_BLOB_BLOB_BOUND_H_
#define MORWENTH_BLOB_BLOB_BOUND_H_

// How large a blob's surface can be, known before it is made: a colour file
// of a few lines can ask for gigabytes of triangles (one speck among large
// components makes the grid fine for all), so the road bounds what the
// surface will take before it takes anything.
//
// The bounds count what the marching tetrahedra meet. A vertex lies on a
// grid edge the surface crosses, found once per brick; every tetrahedron
// around such an edge is crossed, and a crossed tetrahedron gives one
// triangle for three crossed edges and two for four. So with E_d the
// crossed edges of direction d and m_d the tetrahedra around one of them
// (6 along an axis or the cell's diagonal, 4 along a face's), the
// triangles lie between the sum of m_d E_d / 3 and of m_d E_d / 2. The
// edges of a direction lie on the grid's lines of that direction, which
// cross a component's sphere (a disk across them) as lattice points cross
// a disk.

#include <cstdint>
#include <span>

#include "blob/blob_component.h"
#include "blob/blob_grid.h"

namespace morwenth {

// A surface as the writer keeps it: its triangles and the vertices it
// writes, welded in parts of a given number of corners (a vertex of several
// parts is written in each).
struct BlobSurfaceSize {
  std::uint64_t triangles = 0;
  std::uint64_t vertices = 0;
};

struct BlobSizeRange {
  BlobSurfaceSize least, most;
};

// The range from the components and the grid alone, no field sampled, for
// parts of `partCorners` corners. A component that shares no brick with
// another has its own field's sphere there: each grid line through it
// crosses it twice or not at all, so its edges are counted both ways. The
// edges where components meet are allowed for at most: along a line, the
// field is one polynomial of degree 4 between the ends of the components'
// chords, so each component's two chord ends start pieces in which the
// surface is crossed at most 6 times (12 edges a line through its reach).
BlobSizeRange estimateBlobSurface(std::span<const BlobComponent> components, const BlobGrid& grid,
                                  std::uint64_t partCorners);

// Vertices of a surface whose bricks in turn hold `triangles` triangles and
// `vertices` vertices, welded in parts of `partCorners` corners: each
// part writes at most the vertices of the bricks it meets.
struct PartedVertices {
  explicit PartedVertices(std::uint64_t corners) : partCorners(corners) {}
  void addBrick(std::uint64_t triangles, std::uint64_t vertices);
  std::uint64_t partCorners;
  BlobSurfaceSize size;
  std::uint64_t corners = 0;
};

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BLOB_BOUND_H_
