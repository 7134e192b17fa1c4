#ifndef MORWENTH_BLOB_BRICK_SURFACE_H_
#define MORWENTH_BLOB_BRICK_SURFACE_H_

// The surface inside one brick of the sparse grid, by marching tetrahedra:
// each cell is cut into six tetrahedra around its diagonal from the lowest
// corner to the highest, the same way in every cell, so neighbouring cells
// cut their shared faces alike and a tetrahedron has no ambiguous case. A
// vertex lies on a tetrahedron edge whose ends are on both sides of the
// threshold, found on the field along that edge from its lower end to its
// higher one, so the cells and bricks that share the edge get the same
// bits.

#include <cstdint>
#include <span>
#include <vector>

#include "base/point3.h"
#include "blob/blob_component.h"
#include "blob/blob_grid.h"
#include "blob/blob_sink.h"

namespace morwenth {

struct BlobVertex {
  Point3 position;
  Point3 normal;
};

// Room one worker reuses from brick to brick.
struct BrickScratch {
  std::vector<double> samples;       // the field at the brick's points
  std::vector<std::uint32_t> stamp;  // by point and edge direction: the brick that found its vertex
  std::vector<std::int32_t> vertex;  // that vertex's index in `found`
  std::vector<BlobVertex> found;     // the brick's vertices
  std::uint32_t brick = 0;           // counts the bricks done, for `stamp`
};

// Appends the triangles of brick `index` of `grid` to `out`, cell by cell
// (z, then y, then x rising), tetrahedron by tetrahedron.
void appendBrickSurface(const BlobGrid& grid, std::span<const BlobComponent> components, std::size_t index,
                        BrickScratch& scratch, std::vector<BlobTriangle>& out);

// What appendBrickSurface would append, found without a vertex: the
// triangles, and the vertices the brick finds for them (one an edge the
// surface crosses, edges on the brick's faces counted here and in the
// brick beside).
struct BrickCount {
  std::uint32_t triangles = 0;
  std::uint32_t vertices = 0;
};
BrickCount countBrickSurface(const BlobGrid& grid, std::span<const BlobComponent> components, std::size_t index,
                             BrickScratch& scratch);

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BRICK_SURFACE_H_
