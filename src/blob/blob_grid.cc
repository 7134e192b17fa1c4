#include "blob/blob_grid.h"

#include <algorithm>
#include <cmath>

#include "base/failure.h"
#include "run/blob_memory.h"

namespace morwenth {

namespace {

// Brick coordinates are kept in 21 bits each.
constexpr int kKeyBits = 21;
constexpr std::int64_t kKeyBias = std::int64_t{1} << (kKeyBits - 1);
// Grid points as far out as the keys can hold, with room for the margins.
constexpr double kFarthestPoint = static_cast<double>(kKeyBias - 2) * kBrickCells;
// Half the range of a single: a vertex computed this far out rounds to a
// finite single.
constexpr double kFarthestSingle = 0x1p127;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::uint64_t keyOf(std::int64_t bx, std::int64_t by, std::int64_t bz) {
  const auto part = [](std::int64_t v) { return static_cast<std::uint64_t>(v + kKeyBias); };
  return (part(bz) << (2 * kKeyBits)) | (part(by) << kKeyBits) | part(bx);
}

// The bricks along one axis whose points (their last ones included) a
// component may reach: its reach in grid points, one more each side.
struct BrickSpan {
  std::int64_t first = 0, last = 0;
};

BrickSpan brickSpan(double centre, double radius, double cell) {
  const double lo = std::floor((centre - radius) / cell) - 1;
  const double hi = std::ceil((centre + radius) / cell) + 1;
  if (!(lo > -kFarthestPoint && hi < kFarthestPoint)) {
    fault("a component lies too far from the origin for a grid of cells " + std::to_string(cell) + " wide");
  }
  const auto a = static_cast<std::int64_t>(lo);
  const auto b = static_cast<std::int64_t>(hi);
  // A point on a brick's first plane is also the last of the brick before.
  return {floorDiv(a - 1, kBrickCells), floorDiv(b, kBrickCells)};
}

// The bricks a component may reach: a box of them.
struct BrickBox {
  BrickSpan span[3];
  std::uint64_t count() const {
    std::uint64_t n = 1;
    for (const BrickSpan& s : span) n *= static_cast<std::uint64_t>(s.last - s.first + 1);
    return n;
  }
  // Each row along x as its first key and its length, z then y rising.
  template <class Take>
  void forEachRow(Take&& take) const {
    for (std::int64_t bz = span[2].first; bz <= span[2].last; ++bz) {
      for (std::int64_t by = span[1].first; by <= span[1].last; ++by)
        take(keyOf(span[0].first, by, bz), span[0].last - span[0].first + 1);
    }
  }
};

BrickBox brickBox(const BlobComponent& c, double cell) {
  return {{brickSpan(c.x, c.radius, cell), brickSpan(c.y, c.radius, cell), brickSpan(c.z, c.radius, cell)}};
}

// The surface lies where a component of positive strength reaches, its
// vertices on cell edges with an end in that reach: within a single's
// range when the reach and a cell more are.
void refuseReachPastSingles(const BlobComponent& c, double cell) {
  const double radius = c.radius;
  for (const double centre : {c.x, c.y, c.z}) {
    if (!(std::fabs(centre) + radius + 2 * cell < kFarthestSingle))
      fault("a component reaches past 1.7E+38 from the origin, where a surface of it would not be finite");
  }
}

}  // namespace

GridPoint brickOrigin(std::uint64_t key) {
  const std::uint64_t mask = (std::uint64_t{1} << kKeyBits) - 1;
  const auto part = [&](int shift) {
    return (static_cast<std::int64_t>((key >> shift) & mask) - kKeyBias) * kBrickCells;
  };
  return {part(0), part(kKeyBits), part(2 * kKeyBits)};
}

double blobCellSize(std::span<const BlobComponent> components, int detail) {
  float smallest = 0, largest = 0;
  for (const BlobComponent& c : components) {
    if (!(c.strength > 0)) continue;
    if (smallest == 0 || c.radius < smallest) smallest = c.radius;
    largest = std::max(largest, c.radius);
  }
  if (smallest == 0) return 0;
  return std::max(static_cast<double>(smallest), largest / 16.0) / detail;
}

BlobGrid planBlobGrid(std::span<const BlobComponent> components, double cell, std::uint64_t mostBytes) {
  BlobGrid grid;
  grid.cell = cell;
  // First the counts alone, so nothing is taken before the lists are known
  // to fit: the brick keys of the components of positive strength (sorted,
  // then the distinct ones copied out: 16 bytes each at most), then the
  // bricks, their starts and every component's refs (12 and 4 bytes).
  const std::uint64_t held = components.size() * sizeof(BlobComponent);
  std::uint64_t positive = 0, total = 0;
  for (const BlobComponent& c : components) {
    const std::uint64_t n = brickBox(c, cell).count();
    if (c.strength > 0) refuseReachPastSingles(c, cell);
    total += n;
    if (c.strength > 0) positive += n;
    if (held + 16 * positive + 4 * total > mostBytes || total > 0xffffffffu) {
      fault("the components and the grid bricks they reach would take more than " + memoryText(mostBytes) +
            " of memory (a smaller -detail makes fewer bricks)");
    }
  }
  // Bricks that only components of no positive strength reach hold no
  // inside, so only the others make bricks.
  {
    std::vector<std::uint64_t> keys;
    keys.reserve(positive);
    for (const BlobComponent& c : components) {
      if (!(c.strength > 0)) continue;
      brickBox(c, cell).forEachRow([&](std::uint64_t first, std::int64_t count) {
        for (std::int64_t k = 0; k < count; ++k) keys.push_back(first + static_cast<std::uint64_t>(k));
      });
    }
    std::sort(keys.begin(), keys.end());
    grid.bricks.assign(keys.begin(), std::unique(keys.begin(), keys.end()));
  }
  // Each component's refs in the bricks it reaches; going through the
  // components in order keeps each brick's refs rising.
  const auto eachRef = [&](auto&& take) {
    for (std::size_t i = 0; i < components.size(); ++i) {
      brickBox(components[i], cell).forEachRow([&](std::uint64_t first, std::int64_t count) {
        // A row's keys are consecutive, as are the bricks of it that exist.
        auto at = std::lower_bound(grid.bricks.begin(), grid.bricks.end(), first);
        const std::uint64_t end = first + static_cast<std::uint64_t>(count);
        for (; at != grid.bricks.end() && *at < end; ++at) take(static_cast<std::size_t>(at - grid.bricks.begin()), i);
      });
    }
  };
  grid.starts.assign(grid.bricks.size() + 1, 0);
  eachRef([&](std::size_t brick, std::size_t) { ++grid.starts[brick + 1]; });
  for (std::size_t b = 1; b < grid.starts.size(); ++b) grid.starts[b] += grid.starts[b - 1];
  grid.refs.resize(grid.starts.back());
  // Each brick's start moves on as its refs are put, to the next one's
  // start; then all move back one.
  eachRef([&](std::size_t brick, std::size_t i) { grid.refs[grid.starts[brick]++] = static_cast<std::uint32_t>(i); });
  for (std::size_t b = grid.bricks.size(); b > 0; --b) grid.starts[b] = grid.starts[b - 1];
  grid.starts[0] = 0;
  return grid;
}

}  // namespace morwenth
