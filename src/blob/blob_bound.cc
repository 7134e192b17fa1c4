#include "blob/blob_bound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "blob/blob_field.h"

namespace morwenth {

namespace {

// A class of the grid's edge directions (the tetrahedra's edges): how many
// of the seven are of it, the length of its step in cells, the tetrahedra
// around one of its edges, the bricks one of its edges can belong to (it
// lies on a brick's face, or on two), and the covering radius in cells of
// the lattice its lines make across it (every point within it of a line),
// rounded up.
struct EdgeClass {
  int directions;
  double step;
  int tetrahedra;
  int bricks;
  double cover;
};

constexpr EdgeClass kEdgeClasses[] = {
    {3, 1.0, 6, 4, 0.70711},                 // along an axis: a square lattice
    {3, 1.4142135623730951, 4, 2, 0.61238},  // a face's diagonal: a lattice of 1 by 1/sqrt(2)
    {1, 1.7320508075688772, 6, 1, 0.47141},  // the cell's diagonal: a lattice of triangles
};

// The edges of a brick's cells: the most vertices one brick finds.
constexpr double kBrickEdges = 3.0 * kBrickCells * (kBrickCells + 1) * (kBrickCells + 1) +
                               3.0 * kBrickCells * kBrickCells * (kBrickCells + 1) +
                               1.0 * kBrickCells * kBrickCells * kBrickCells;

// Grid lines of a class crossing a disk of `radius` cells, at most: the
// lattice's points within the radius, each with its cell (of area 1 /
// step) inside the disk grown by the cover.
double linesAtMost(double radius, const EdgeClass& e) {
  const double r = radius + e.cover;
  return M_PI * r * r * e.step;
}

// Grid lines of a class that hold a point of the grid inside a ball of
// `radius` cells, at least: those passing nearer than the radius less half
// a step, each with its cell covering the disk shrunk by the cover.
double linesAtLeast(double radius, const EdgeClass& e) {
  const double half = e.step / 2;
  if (!(radius > half)) return 0;
  const double r = std::sqrt(radius * radius - half * half) - e.cover;
  return r > 0 ? M_PI * r * r * e.step : 0;
}

// Counts past any surface a file could hold read as this: never within a
// bound, and far from overflowing when summed or multiplied by a few bytes.
constexpr double kCountCap = 0x1p56;

std::uint64_t countOf(double v, bool up) {
  if (!(v < kCountCap)) return static_cast<std::uint64_t>(kCountCap);
  return static_cast<std::uint64_t>(up ? std::ceil(v) : std::floor(v));
}

// The radius where a component's own field is the threshold (0 when it never
// reaches it). The computed samples agree: each operation of the field
// rounds in the direction of its value, so a point nearer than this a
// millionth less is inside, one farther than a millionth more is not.
double ownSurfaceRadius(const BlobComponent& c) {
  if (!(c.strength > kBlobThreshold)) return 0;
  return c.radius * std::sqrt(1 - std::sqrt(kBlobThreshold / c.strength));
}

// Grid coordinates this far from the origin (in cells) still give vertices
// on two edges distinct singles: a single's step there is under a 2048th of
// a cell, the vertices stay a 256th of an edge from its ends.
constexpr double kFineCells = 4096;

}  // namespace

BlobSizeRange estimateBlobSurface(std::span<const BlobComponent> components, const BlobGrid& grid,
                                  std::uint64_t partCorners) {
  BlobSizeRange range;
  if (!(grid.cell > 0)) return range;
  // A component in a brick with another shares its field there.
  std::vector<bool> shared(components.size(), false);
  for (std::size_t b = 0; b + 1 < grid.starts.size(); ++b) {
    if (grid.starts[b + 1] - grid.starts[b] < 2) continue;
    for (std::uint32_t k = grid.starts[b]; k < grid.starts[b + 1]; ++k) shared[grid.refs[k]] = true;
  }
  // Crossed edges by class: at most, at least, and at least where vertices
  // stay apart as singles.
  double most[3] = {0, 0, 0}, least[3] = {0, 0, 0}, apart[3] = {0, 0, 0};
  const double c = grid.cell;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const BlobComponent& p = components[i];
    if (shared[i]) {
      for (int k = 0; k < 3; ++k) most[k] += 12 * linesAtMost(p.radius / c, kEdgeClasses[k]);
      continue;
    }
    const double own = ownSurfaceRadius(p) / c;
    if (own == 0) continue;
    const double far = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) + p.radius;
    for (int k = 0; k < 3; ++k) {
      const EdgeClass& e = kEdgeClasses[k];
      most[k] += 2 * linesAtMost(own * (1 + 1e-6), e);
      const double at = 2 * linesAtLeast(own * (1 - 1e-6), e);
      least[k] += at;
      if (far / c < kFineCells) apart[k] += at;
    }
  }
  double trianglesMost = 0, trianglesLeast = 0, verticesMost = 0, verticesLeast = 0;
  for (int k = 0; k < 3; ++k) {
    const EdgeClass& e = kEdgeClasses[k];
    trianglesMost += e.directions * e.tetrahedra * most[k] / 2;
    trianglesLeast += e.directions * e.tetrahedra * least[k] / 3;
    verticesMost += e.directions * e.bricks * most[k];
    verticesLeast += e.directions * apart[k];
  }
  // Each cut between parts writes the vertices of one brick again.
  const double parts = std::ceil(3 * trianglesMost / static_cast<double>(std::max<std::uint64_t>(partCorners, 1)));
  verticesMost += std::max(0.0, parts - 1) * kBrickEdges;
  range.most = {countOf(trianglesMost, true), countOf(verticesMost, true)};
  range.least = {countOf(trianglesLeast, false), countOf(verticesLeast, false)};
  return range;
}

void PartedVertices::addBrick(std::uint64_t triangles, std::uint64_t vertices) {
  if (triangles == 0) return;
  const std::uint64_t end = corners + 3 * triangles;
  const std::uint64_t parts = (end - 1) / partCorners - corners / partCorners + 1;
  size.triangles += triangles;
  size.vertices += vertices * parts;
  corners = end;
}

}  // namespace morwenth
