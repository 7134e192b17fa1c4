#include "blob/blob_grid.h"

#include <algorithm>
#include <cmath>

#include "base/failure.h"

namespace morwenth {

namespace {

// Brick coordinates are kept in 21 bits each.
constexpr int kKeyBits = 21;
constexpr std::int64_t kKeyBias = std::int64_t{1} << (kKeyBits - 1);
// Grid points as far out as the keys can hold, with room for the margins.
constexpr double kFarthestPoint = static_cast<double>(kKeyBias - 2) * kBrickCells;
// Brick lists beyond this would take more memory than a run should.
constexpr std::uint64_t kMostRefs = std::uint64_t{1} << 26;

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

struct Ref {
  std::uint64_t key;
  std::uint32_t index;
};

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

BlobGrid planBlobGrid(std::span<const BlobComponent> components, double cell) {
  BlobGrid grid;
  grid.cell = cell;
  std::vector<BrickSpan> spans(3 * components.size());
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const BlobComponent& c = components[i];
    const double centre[3] = {c.x, c.y, c.z};
    std::uint64_t count = 1;
    for (int a = 0; a < 3; ++a) {
      spans[3 * i + a] = brickSpan(centre[a], c.radius, cell);
      count *= static_cast<std::uint64_t>(spans[3 * i + a].last - spans[3 * i + a].first + 1);
    }
    total += count;
    if (total > kMostRefs) fault("the components reach into too many grid bricks to list");
  }
  std::vector<Ref> pairs;
  pairs.reserve(total);
  for (std::size_t i = 0; i < components.size(); ++i) {
    const BrickSpan* s = &spans[3 * i];
    for (std::int64_t bz = s[2].first; bz <= s[2].last; ++bz) {
      for (std::int64_t by = s[1].first; by <= s[1].last; ++by) {
        for (std::int64_t bx = s[0].first; bx <= s[0].last; ++bx) {
          pairs.push_back({keyOf(bx, by, bz), static_cast<std::uint32_t>(i)});
        }
      }
    }
  }
  spans = {};
  std::sort(pairs.begin(), pairs.end(),
            [](const Ref& a, const Ref& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
  // Bricks that only components of no positive strength reach hold no
  // inside, so they are left out.
  grid.refs.reserve(pairs.size());
  for (std::size_t from = 0; from < pairs.size();) {
    std::size_t to = from;
    bool positive = false;
    while (to < pairs.size() && pairs[to].key == pairs[from].key) {
      positive = positive || components[pairs[to].index].strength > 0;
      ++to;
    }
    if (positive) {
      grid.bricks.push_back(pairs[from].key);
      grid.starts.push_back(static_cast<std::uint32_t>(grid.refs.size()));
      for (std::size_t k = from; k < to; ++k) grid.refs.push_back(pairs[k].index);
    }
    from = to;
  }
  grid.starts.push_back(static_cast<std::uint32_t>(grid.refs.size()));
  return grid;
}

}  // namespace morwenth
