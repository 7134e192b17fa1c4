#include "surface/corner_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/failure.h"
#include "surface/data_triangles.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << CornerNormals::kChunkBits;
constexpr std::size_t kShards = std::size_t{1} << CornerNormals::kShardBits;
constexpr std::size_t kFirstSlots = std::size_t{1} << 10;

using Shard = CornerNormals::Shard;

// A zero of either sign is one coordinate: both print as 0.
std::uint32_t keyBits(float v) { return std::bit_cast<std::uint32_t>(v == 0 ? 0.0f : v); }

using Key = CornerKey;

Key keyOf(const Point3& v) { return {keyBits(v.x), keyBits(v.y), keyBits(v.z)}; }

std::uint64_t hashOf(const Key& k) {
  std::uint64_t h = k.x * 0x9e3779b97f4a7c15ull ^ k.y * 0xc2b2ae3d27d4eb4full ^ k.z * 0x165667b19e3779f9ull;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  return h;
}

// The top bits pick the shard, the low ones the slot within it.
std::size_t shardOf(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - CornerNormals::kShardBits)); }

constexpr std::size_t kMostEntries = std::size_t{1} << kEntryBits;

// The chunks' pointers are const in a const shard while their entries are
// not, so the checker takes the shard for one that could be const here.
// cppcheck-suppress constParameter
CornerNormals::Entry& entryAt(Shard& n, std::size_t i) {
  return n.chunks[i >> CornerNormals::kChunkBits][i & (kChunkSize - 1)];
}
const CornerNormals::Entry& entryAt(const Shard& n, std::size_t i) {
  return n.chunks[i >> CornerNormals::kChunkBits][i & (kChunkSize - 1)];
}

bool sameKey(const CornerNormals::Entry& e, const Key& k) { return e.x == k.x && e.y == k.y && e.z == k.z; }

// The slot that holds `k`, or the empty slot where it belongs.
std::size_t slotOf(const Shard& n, const Key& k, std::uint64_t hash) {
  const std::size_t mask = n.slots.size() - 1;
  for (auto s = static_cast<std::size_t>(hash) & mask;; s = (s + 1) & mask) {
    const std::uint32_t held = n.slots[s];
    if (held == 0 || sameKey(entryAt(n, held - 1), k)) return s;
  }
}

// Gives the shard twice the slots.
void grow(Shard& n) {
  std::vector<std::uint32_t> old = std::move(n.slots);
  n.slots.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  const std::size_t mask = n.slots.size() - 1;
  for (const std::uint32_t held : old) {
    if (held == 0) continue;
    const CornerNormals::Entry& e = entryAt(n, held - 1);
    auto s = static_cast<std::size_t>(hashOf({e.x, e.y, e.z})) & mask;
    while (n.slots[s] != 0) s = (s + 1) & mask;
    n.slots[s] = held;
  }
}

// A unit normal component (at most 1 in size) in whole steps of 2^-30: the
// product is exact in double, and its rounding to the nearest step is the
// one rounding, the same wherever it is done.
constexpr double kSteps = 0x1p30;
std::int64_t steps(float component) { return std::llrint(static_cast<double>(component) * kSteps); }

// Adds one corner's share to its shard, which the caller holds; gives back
// its entry's number.
std::size_t addCorner(Shard& n, const Key& k, std::uint64_t hash, std::uint32_t count, const std::int64_t (&sum)[3]) {
  // At most half the slots full, so a search ends soon.
  if ((n.entries + 1) * 2 > n.slots.size()) grow(n);
  const std::size_t s = slotOf(n, k, hash);
  if (n.slots[s] == 0) {
    if (n.entries + 1 >= kMostEntries) fault("too many distinct corners to smooth");
    // Left unset until used, so a shard's last chunk costs only what it holds.
    if ((n.entries & (kChunkSize - 1)) == 0)
      n.chunks.push_back(std::make_unique_for_overwrite<CornerNormals::Entry[]>(kChunkSize));
    CornerNormals::Entry& e = entryAt(n, n.entries);
    e = {k.x, k.y, k.z, 0, 0, 0, 0};
    n.slots[s] = static_cast<std::uint32_t>(++n.entries);
  }
  CornerNormals::Entry& e = entryAt(n, n.slots[s] - 1);
  if (e.count > 0xffffffffu - count) fault("too many triangles at one corner to smooth");
  e.count += count;
  e.sx += sum[0];
  e.sy += sum[1];
  e.sz += sum[2];
  return n.slots[s] - 1;
}

}  // namespace

CornerNormals::CornerNormals() : shards(std::make_unique<Shard[]>(kShards)) {}

std::uint64_t cornerHash(const Point3& corner) { return hashOf(keyOf(corner)); }

CornerKey cornerKey(const Point3& corner) { return keyOf(corner); }

std::uint64_t keyHash(const CornerKey& key) { return hashOf(key); }

std::size_t cornerShard(std::uint64_t hash) { return shardOf(hash); }

std::array<CornerShare, 3> cornerShares(const Triangle& cut, const Point3& unit) {
  const std::int64_t sx = steps(unit.x), sy = steps(unit.y), sz = steps(unit.z);
  std::array<CornerShare, 3> out;
  for (std::size_t i = 0; i < 3; ++i) {
    const Key k = keyOf(cut.v[i]);
    out[i] = {k.x, k.y, k.z, 1, {sx, sy, sz}};
  }
  return out;
}

std::uint64_t shareHash(const CornerShare& share) { return hashOf({share.x, share.y, share.z}); }

void addShare(CornerBatch& batch, const CornerShare& share) {
  const std::uint64_t hash = shareHash(share);
  const std::size_t shard = shardOf(hash);
  if (shard < batch.table.firstShard || shard >= batch.table.endShard) return;
  batch.corners.push_back({hash, share.x, share.y, share.z, share.count, {share.sum[0], share.sum[1], share.sum[2]}});
  if (batch.corners.size() >= CornerBatch::kFlushAt) flushCorners(batch);
}

void addTriangleNormal(CornerBatch& batch, const Triangle& cut, const Point3& unit) {
  for (const CornerShare& share : cornerShares(cut, unit)) addShare(batch, share);
}

void flushCorners(CornerBatch& batch) {
  // Sorted by shard (counting them first), so each shard's lock is taken
  // once for all its corners.
  std::size_t starts[kShards + 1] = {};
  for (const CornerBatch::Corner& c : batch.corners) ++starts[shardOf(c.hash) + 1];
  for (std::size_t i = 1; i <= kShards; ++i) starts[i] += starts[i - 1];
  const bool noting = batch.refs != nullptr;
  batch.sorted.resize(batch.corners.size());
  if (noting) {
    batch.sortedAt.resize(batch.corners.size());
    batch.sortedRefs.resize(batch.corners.size());
  }
  std::size_t next[kShards];
  std::copy(starts, starts + kShards, next);
  for (std::size_t i = 0; i < batch.corners.size(); ++i) {
    const std::size_t to = next[shardOf(batch.corners[i].hash)]++;
    batch.sorted[to] = batch.corners[i];
    if (noting) batch.sortedAt[i] = static_cast<std::uint32_t>(to);
  }
  for (std::size_t i = 0; i < kShards; ++i) {
    if (starts[i] == starts[i + 1]) continue;
    Shard& n = batch.table.shards[i];
    const std::lock_guard<std::mutex> hold(n.lock);
    for (std::size_t j = starts[i]; j < starts[i + 1]; ++j) {
      const CornerBatch::Corner& c = batch.sorted[j];
      const std::size_t entry = addCorner(n, {c.x, c.y, c.z}, c.hash, c.count, c.sum);
      if (noting) batch.sortedRefs[j] = entryRef(i, entry);
    }
  }
  if (noting) {
    for (std::size_t i = 0; i < batch.corners.size(); ++i) batch.refs->push_back(batch.sortedRefs[batch.sortedAt[i]]);
  }
  batch.corners.clear();
}

void addTriangleNormal(CornerNormals& normals, const Triangle& cut, const Point3& unit) {
  CornerBatch batch(normals);
  addTriangleNormal(batch, cut, unit);
  flushCorners(batch);
}

Point3 cornerNormal(const CornerNormals& normals, const Point3& corner, const Point3& ownNormal) {
  const Key k = keyOf(corner);
  const std::uint64_t hash = hashOf(k);
  const Shard& n = normals.shards[shardOf(hash)];
  if (n.slots.empty()) return ownNormal;
  const std::uint32_t held = n.slots[slotOf(n, k, hash)];
  // A corner not met by the smoothing pass (the file changed between the
  // passes) keeps the triangle's own normal.
  if (held == 0) return ownNormal;
  return entryNormal(entryAt(n, held - 1)).value_or(ownNormal);
}

std::optional<Point3> entryNormal(const CornerNormals::Entry& e) {
  if (e.count < 2) return std::nullopt;
  // Exact in double while a sum stays below 2^53 steps (2^23 triangles).
  const double x = static_cast<double>(e.sx) / kSteps;
  const double y = static_cast<double>(e.sy) / kSteps;
  const double z = static_cast<double>(e.sz) / kSteps;
  const float length = single(std::sqrt(x * x + y * y + z * z));
  if (length == 0) return std::nullopt;
  return Point3{cutNormalComponent(x / length), cutNormalComponent(y / length), cutNormalComponent(z / length)};
}

const CornerNormals::Entry& entryOf(const CornerNormals& normals, std::uint32_t ref) {
  return entryAt(normals.shards[refShard(ref)], refEntry(ref));
}

std::size_t cornerCount(const CornerNormals& normals) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < kShards; ++i) count += normals.shards[i].entries;
  return count;
}

std::size_t cornerNormalsBytes(const CornerNormals& normals) {
  std::size_t bytes = kShards * sizeof(Shard);
  for (std::size_t i = 0; i < kShards; ++i) {
    const Shard& n = normals.shards[i];
    bytes += n.chunks.size() * kChunkSize * sizeof(CornerNormals::Entry) + n.slots.size() * sizeof(std::uint32_t);
  }
  return bytes;
}

void gatherTriangle(CornerBatch& batch, const Triangle& t) {
  const Triangle cut = cutCorners(t);
  if (const std::optional<Point3> unit = unitNormal(cut)) addTriangleNormal(batch, cut, *unit);
}

CornerNormals gatherCornerNormals(TextReader& data, TriangleSource source) {
  CornerNormals normals;
  CornerBatch batch(normals);
  TriangleLines lines;
  forEachDataTriangle(data, source, lines, [&](const Triangle& t) { gatherTriangle(batch, t); });
  flushCorners(batch);
  return normals;
}

}  // namespace morwenth
