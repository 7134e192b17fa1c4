#include "blob/brick_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "blob/blob_field.h"

namespace morwenth {

namespace {

constexpr int kPoints = kBrickCells + 1;  // points along a brick's edge
constexpr int kDirections = 7;            // edge directions: the non-zero 0/1 steps

// No vertex closer to a grid point than this share of its edge: vertices on
// two edges from one point stay apart, so welding by position keeps them
// two.
constexpr double kEdgeMargin = 1.0 / 256;
// Steps of the edge search: enough to put the vertex on the surface within
// a rounding or two.
constexpr int kEdgeSteps = 8;

// Cube corners are numbered by their offsets: bit 0 x, bit 1 y, bit 2 z.
// The six tetrahedra around the diagonal 0-7, each listed so that the
// triple product of its edges from the first corner is positive.
constexpr int kCellTetrahedra[6][4] = {
    {0, 1, 3, 7}, {0, 2, 6, 7}, {0, 4, 5, 7},  // paths x-y, y-z, z-x
    {0, 1, 7, 5}, {0, 2, 7, 3}, {0, 4, 7, 6},  // paths x-z, y-x, z-y, last two swapped
};

// For a positively listed tetrahedron, the face across from each corner in
// the order whose normal points away from that corner.
constexpr int kFaceAcross[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};

struct TetEdge {
  int a = 0, b = 0;  // corners of the tetrahedron
};

// What a tetrahedron holds for one choice of corners inside: nothing, a
// triangle, or a quadrilateral (edges in turn), each facing out of the
// inside.
struct TetCase {
  int edges = 0;
  std::array<TetEdge, 4> edge{};
};

constexpr bool evenOrder(const int (&p)[4]) {
  int swaps = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) swaps += p[i] > p[j] ? 1 : 0;
  }
  return swaps % 2 == 0;
}

constexpr TetCase tetCase(int inside) {
  int in[4] = {}, out[4] = {};
  int ins = 0, outs = 0;
  for (int k = 0; k < 4; ++k) {
    if ((inside >> k) & 1) {
      in[ins++] = k;
    } else {
      out[outs++] = k;
    }
  }
  TetCase c;
  if (ins == 1) {
    const int i = in[0];
    const int* f = kFaceAcross[i];
    c.edges = 3;
    c.edge = {TetEdge{i, f[0]}, TetEdge{i, f[1]}, TetEdge{i, f[2]}, TetEdge{}};
  } else if (ins == 3) {
    const int o = out[0];
    const int* f = kFaceAcross[o];
    c.edges = 3;  // turned round: the normal points toward the corner outside
    c.edge = {TetEdge{o, f[0]}, TetEdge{o, f[2]}, TetEdge{o, f[1]}, TetEdge{}};
  } else if (ins == 2) {
    int i1 = in[0], i2 = in[1], o1 = out[0], o2 = out[1];
    const int order[4] = {i1, i2, o1, o2};
    if (!evenOrder(order)) {
      const int t = o1;
      o1 = o2;
      o2 = t;
    }
    c.edges = 4;
    c.edge = {TetEdge{i1, o1}, TetEdge{i1, o2}, TetEdge{i2, o2}, TetEdge{i2, o1}};
  }
  return c;
}

constexpr std::array<TetCase, 16> makeTetCases() {
  std::array<TetCase, 16> cases{};
  for (int m = 0; m < 16; ++m) cases[m] = tetCase(m);
  return cases;
}

constexpr std::array<TetCase, 16> kTetCases = makeTetCases();

int pointIndex(int x, int y, int z) { return (z * kPoints + y) * kPoints + x; }

// Adds each component's share to the brick's points it reaches.
void sampleBrick(const BlobGrid& grid, std::span<const BlobComponent> components, std::span<const std::uint32_t> refs,
                 GridPoint origin, std::vector<double>& samples) {
  samples.assign(static_cast<std::size_t>(kPoints) * kPoints * kPoints, 0.0);
  const double h = grid.cell;
  const std::int64_t first[3] = {origin.x, origin.y, origin.z};
  for (const std::uint32_t i : refs) {
    const BlobComponent& c = components[i];
    const double centre[3] = {c.x, c.y, c.z};
    int lo[3], hi[3];
    bool empty = false;
    for (int a = 0; a < 3; ++a) {
      const auto from = static_cast<std::int64_t>(std::floor((centre[a] - c.radius) / h)) - first[a];
      const auto to = static_cast<std::int64_t>(std::ceil((centre[a] + c.radius) / h)) - first[a];
      lo[a] = static_cast<int>(std::max<std::int64_t>(from, 0));
      hi[a] = static_cast<int>(std::min<std::int64_t>(to, kBrickCells));
      empty = empty || lo[a] > hi[a];
    }
    if (empty) continue;
    for (int z = lo[2]; z <= hi[2]; ++z) {
      const double dz = static_cast<double>(first[2] + z) * h - c.z;
      for (int y = lo[1]; y <= hi[1]; ++y) {
        const double dy = static_cast<double>(first[1] + y) * h - c.y;
        double* row = &samples[pointIndex(0, y, z)];
        for (int x = lo[0]; x <= hi[0]; ++x) {
          const double dx = static_cast<double>(first[0] + x) * h - c.x;
          row[x] += blobContribution(c, dx, dy, dz);
        }
      }
    }
  }
}

// Where the field crosses the threshold between s = 0 and s = 1 along the
// edge, given its excess over the threshold at both ends (of opposite
// sides): regula falsi with the Illinois step, so it closes in from both.
template <typename Excess>
double crossing(double g0, double g1, const Excess& excess) {
  double s0 = 0, s1 = 1;
  int side = 0;
  double s = 0.5;
  for (int step = 0; step < kEdgeSteps; ++step) {
    s = (s0 * g1 - s1 * g0) / (g1 - g0);
    if (!(s > s0 && s < s1)) s = 0.5 * (s0 + s1);
    const double g = excess(s);
    if (g == 0) break;
    if ((g > 0) == (g0 > 0)) {
      s0 = s;
      g0 = g;
      if (side == -1) g1 *= 0.5;
      side = -1;
    } else {
      s1 = s;
      g1 = g;
      if (side == 1) g0 *= 0.5;
      side = 1;
    }
  }
  return std::min(std::max(s, kEdgeMargin), 1 - kEdgeMargin);
}

// Edge `e` of a tetrahedron's case in cell (x, y, z): the brick point it
// runs from and its direction. Every edge runs from a corner to one with
// more bits, so an edge shared by cells is named alike in each.
struct EdgeStart {
  int x, y, z, direction;
};

EdgeStart edgeStart(const int* tet, const TetCase& c, int e, int x, int y, int z) {
  int a = tet[c.edge[e].a], b = tet[c.edge[e].b];
  if ((a & b) != a) std::swap(a, b);
  return {x + (a & 1), y + ((a >> 1) & 1), z + ((a >> 2) & 1), a ^ b};
}

std::size_t edgeSlot(const EdgeStart& from) {
  return static_cast<std::size_t>(pointIndex(from.x, from.y, from.z)) * kDirections + (from.direction - 1);
}

struct BrickWork {
  const BlobGrid& grid;
  std::span<const BlobComponent> components;
  std::span<const std::uint32_t> refs;
  GridPoint origin;
  BrickScratch& scratch;
};

// The vertex on the edge from brick point `from` one step of `direction`
// (bits as the cube corners') on: found once per brick, from the edge's
// lower end, which is `from`.
std::int32_t edgeVertex(BrickWork& w, int fx, int fy, int fz, int direction) {
  BrickScratch& s = w.scratch;
  const int from = pointIndex(fx, fy, fz);
  const std::size_t slot = edgeSlot({fx, fy, fz, direction});
  if (s.stamp[slot] == s.brick) return s.vertex[slot];
  const int d[3] = {direction & 1, (direction >> 1) & 1, (direction >> 2) & 1};
  const int to = pointIndex(fx + d[0], fy + d[1], fz + d[2]);
  const double h = w.grid.cell;
  const double p0[3] = {static_cast<double>(w.origin.x + fx), static_cast<double>(w.origin.y + fy),
                        static_cast<double>(w.origin.z + fz)};
  const auto at = [&](double t, double(&p)[3]) {
    for (int a = 0; a < 3; ++a) p[a] = (p0[a] + t * d[a]) * h;
  };
  const double g0 = s.samples[from] - kBlobThreshold;
  const double g1 = s.samples[to] - kBlobThreshold;
  const double t = crossing(g0, g1, [&](double u) {
    double p[3];
    at(u, p);
    return blobFieldAt(w.components, w.refs, p[0], p[1], p[2]) - kBlobThreshold;
  });
  double p[3], n[3];
  at(t, p);
  blobOutwardAt(w.components, w.refs, p[0], p[1], p[2], n);
  if (n[0] == 0 && n[1] == 0 && n[2] == 0) {
    // A flat field: the edge itself, from its inside end out.
    const double length = std::sqrt(static_cast<double>(d[0] + d[1] + d[2]));
    for (int a = 0; a < 3; ++a) n[a] = (g0 > 0 ? d[a] : -d[a]) / length;
  }
  BlobVertex v{};
  for (int a = 0; a < 3; ++a) {
    v.position[a] = static_cast<float>(p[a]);
    v.normal[a] = static_cast<float>(n[a]);
  }
  s.found.push_back(v);
  s.stamp[slot] = s.brick;
  s.vertex[slot] = static_cast<std::int32_t>(s.found.size() - 1);
  return s.vertex[slot];
}

void putTriangle(const BrickScratch& s, std::int32_t a, std::int32_t b, std::int32_t c,
                 std::vector<BlobTriangle>& out) {
  BlobTriangle t{};
  const std::int32_t corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    const BlobVertex& v = s.found[corners[k]];
    for (int i = 0; i < 3; ++i) {
      t.corner[k][i] = v.position[i];
      t.normal[k][i] = v.normal[i];
    }
  }
  out.push_back(t);
}

float squaredDistance(const BlobVertex& a, const BlobVertex& b) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += (a.position[i] - b.position[i]) * (a.position[i] - b.position[i]);
  return sum;
}

// Each tetrahedron of cell (x, y, z) that the surface crosses, in turn,
// with its case: the one walk both the extraction and the count take, so
// they meet the very same tetrahedra.
template <class Take>
void forEachCrossedTet(const BrickScratch& s, int x, int y, int z, Take&& take) {
  int insideCorners = 0;
  for (int k = 0; k < 8; ++k) {
    const double v = s.samples[pointIndex(x + (k & 1), y + ((k >> 1) & 1), z + ((k >> 2) & 1))];
    if (v > kBlobThreshold) insideCorners |= 1 << k;
  }
  if (insideCorners == 0 || insideCorners == 0xff) return;
  for (const int* tet : kCellTetrahedra) {
    int inside = 0;
    for (int k = 0; k < 4; ++k) inside |= ((insideCorners >> tet[k]) & 1) << k;
    const TetCase& c = kTetCases[inside];
    if (c.edges > 0) take(tet, c);
  }
}

void cellSurface(BrickWork& w, int x, int y, int z, std::vector<BlobTriangle>& out) {
  const BrickScratch& s = w.scratch;
  forEachCrossedTet(s, x, y, z, [&](const int* tet, const TetCase& c) {
    std::int32_t v[4] = {0, 0, 0, 0};  // a crossed tetrahedron cuts 3 or 4 of them
    for (int e = 0; e < c.edges; ++e) {
      const EdgeStart from = edgeStart(tet, c, e, x, y, z);
      v[e] = edgeVertex(w, from.x, from.y, from.z, from.direction);
    }
    if (c.edges == 3) {
      putTriangle(s, v[0], v[1], v[2], out);
    } else if (squaredDistance(s.found[v[0]], s.found[v[2]]) <= squaredDistance(s.found[v[1]], s.found[v[3]])) {
      putTriangle(s, v[0], v[1], v[2], out);
      putTriangle(s, v[0], v[2], v[3], out);
    } else {
      putTriangle(s, v[1], v[2], v[3], out);
      putTriangle(s, v[1], v[3], v[0], out);
    }
  });
}

std::span<const std::uint32_t> brickRefs(const BlobGrid& grid, std::size_t index) {
  return {grid.refs.data() + grid.starts[index], grid.starts[index + 1] - grid.starts[index]};
}

// The brick's field sampled into the scratch, and its stamps made ready
// for a new brick; false when all of it lies on one side of the threshold.
bool startBrick(const BlobGrid& grid, std::span<const BlobComponent> components, std::size_t index, GridPoint origin,
                BrickScratch& scratch) {
  sampleBrick(grid, components, brickRefs(grid, index), origin, scratch.samples);
  bool inside = false, outside = false;
  for (const double v : scratch.samples) {
    inside = inside || v > kBlobThreshold;
    outside = outside || !(v > kBlobThreshold);
  }
  if (!inside || !outside) return false;
  const std::size_t slots = static_cast<std::size_t>(kPoints) * kPoints * kPoints * kDirections;
  if (scratch.stamp.size() != slots) {
    scratch.stamp.assign(slots, 0);
    scratch.vertex.assign(slots, 0);
    scratch.brick = 0;
  }
  if (++scratch.brick == 0) {  // the count went round: no stamp may look current
    scratch.stamp.assign(slots, 0);
    scratch.brick = 1;
  }
  scratch.found.clear();
  return true;
}

// False when the field stays on one side of the threshold all over the
// brick's box, so that its samples do too: each component's share there
// lies between its share at the box's farthest point and at its nearest
// (the other way round for one that takes away), and the samples are those
// shares summed, off by far less than the margin (a point rounded at the
// grid's farthest moves a share by some 4e-8 of its strength).
bool mayHoldSurface(const BlobGrid& grid, std::span<const BlobComponent> components, std::size_t index) {
  const GridPoint origin = brickOrigin(grid.bricks[index]);
  const double h = grid.cell;
  const double low[3] = {static_cast<double>(origin.x) * h, static_cast<double>(origin.y) * h,
                         static_cast<double>(origin.z) * h};
  double least = 0, most = 0, scale = 1;
  for (const std::uint32_t i : brickRefs(grid, index)) {
    const BlobComponent& c = components[i];
    const double centre[3] = {c.x, c.y, c.z};
    double near2 = 0, far2 = 0;
    for (int a = 0; a < 3; ++a) {
      const double from = low[a], to = low[a] + kBrickCells * h;
      double gap = 0;
      if (centre[a] < from) gap = from - centre[a];
      if (centre[a] > to) gap = centre[a] - to;
      const double span = std::max(std::fabs(centre[a] - from), std::fabs(to - centre[a]));
      near2 += gap * gap;
      far2 += span * span;
    }
    const double nearShare = blobContribution(c, std::sqrt(near2), 0, 0);
    const double farShare = blobContribution(c, std::sqrt(far2), 0, 0);
    least += std::min(nearShare, farShare);
    most += std::max(nearShare, farShare);
    scale += std::fabs(c.strength);
  }
  const double margin = 1e-6 * scale;
  return least <= kBlobThreshold + margin && most > kBlobThreshold - margin;
}

template <class Visit>
void forEachCell(Visit&& visit) {
  for (int z = 0; z < kBrickCells; ++z) {
    for (int y = 0; y < kBrickCells; ++y) {
      for (int x = 0; x < kBrickCells; ++x) visit(x, y, z);
    }
  }
}

}  // namespace

void appendBrickSurface(const BlobGrid& grid, std::span<const BlobComponent> components, std::size_t index,
                        BrickScratch& scratch, std::vector<BlobTriangle>& out) {
  BrickWork w{grid, components, brickRefs(grid, index), brickOrigin(grid.bricks[index]), scratch};
  if (!startBrick(grid, components, index, w.origin, scratch)) return;
  forEachCell([&](int x, int y, int z) { cellSurface(w, x, y, z, out); });
}

BrickCount countBrickSurface(const BlobGrid& grid, std::span<const BlobComponent> components, std::size_t index,
                             BrickScratch& scratch) {
  BrickCount count;
  if (!mayHoldSurface(grid, components, index)) return count;
  if (!startBrick(grid, components, index, brickOrigin(grid.bricks[index]), scratch)) return count;
  forEachCell([&](int x, int y, int z) {
    forEachCrossedTet(scratch, x, y, z, [&](const int* tet, const TetCase& c) {
      count.triangles += c.edges == 3 ? 1 : 2;
      for (int e = 0; e < c.edges; ++e) {
        const std::size_t slot = edgeSlot(edgeStart(tet, c, e, x, y, z));
        if (scratch.stamp[slot] == scratch.brick) continue;
        scratch.stamp[slot] = scratch.brick;
        ++count.vertices;
      }
    });
  });
  return count;
}

}  // namespace morwenth
