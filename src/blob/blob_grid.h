#ifndef MORWENTH_BLOB_BLOB_GRID_H_
#define MORWENTH_BLOB_BLOB_GRID_H_

// The sparse grid a blob's surface is found on: cubes of kBrickCells cells a
// side (bricks) wherever a component of positive strength reaches, each with
// the components that reach into it. Space without bricks holds no field
// above 0, so the cost follows the components, not the box around them.
// Grid points stand at whole multiples of the cell size from the origin, so
// a point shared by two bricks is the same point in both.

#include <cstdint>
#include <span>
#include <vector>

#include "blob/blob_component.h"

namespace morwenth {

constexpr int kBrickCells = 16;

struct BlobGrid {
  double cell = 0;                    // edge of a cell
  std::vector<std::uint64_t> bricks;  // keys (brickKey), rising: the order the surface comes in
  std::vector<std::uint32_t> starts;  // brick i's components: refs[starts[i]] up to refs[starts[i + 1]]
  std::vector<std::uint32_t> refs;    // component indices, rising within each brick
};

// Grid coordinates of a brick's first point (its lowest x, y and z).
struct GridPoint {
  std::int64_t x = 0, y = 0, z = 0;
};

GridPoint brickOrigin(std::uint64_t key);

// The cell edge for `detail` cells per radius: from the smallest radius of
// a component of positive strength, though never finer than a sixteenth of
// the largest such radius per `detail` (a speck among big components must
// not make the grid of them all vast). 0 when no component has a positive
// strength.
double blobCellSize(std::span<const BlobComponent> components, int detail);

// The bricks for cells of edge `cell` (above 0), the components and the
// lists together taking at most `mostBytes`. Faults when a component lies
// too far from the origin for the grid or for singles, or (before any list
// is made) when the lists would not fit.
BlobGrid planBlobGrid(std::span<const BlobComponent> components, double cell, std::uint64_t mostBytes);

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BLOB_GRID_H_
