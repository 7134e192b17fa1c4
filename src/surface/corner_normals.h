#ifndef MORWENTH_SURFACE_CORNER_NORMALS_H_
#define MORWENTH_SURFACE_CORNER_NORMALS_H_

// Smooth shading: a corner that several triangles share takes the
// normalised mean of their unit normals, so the tracer shades the surface
// as one curved piece. Corners are shared when their coordinates as written
// are the same singles (a zero of either sign one): after the cut on the
// tracers' roads; on glTF's, as read, so corners whose numbers read to the
// same singles are shared however their text is spelt, and corners only
// the cut would make one are not. The table
// keeps the sums of the distinct corners of a range of its shards (the
// streamed normals sum a few shards at a time, within a budget). Each unit
// normal is added as whole numbers (its components in steps of 2^-30), so a
// sum is exact and the same in whatever order its triangles are added:
// however the work is split, the normals are the very same. The table is
// cut into shards by a corner's hash, each behind a lock of its own, so
// workers can add to it side by side.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "surface/triangle.h"
#include "text/text_file.h"

namespace morwenth {

// One corner's share of a triangle, or of several summed, as the table
// takes it: the bit patterns of its coordinates, how many triangles, and
// the sum of their unit normals in steps of 2^-30.
struct CornerShare {
  std::uint32_t x, y, z;
  std::uint32_t count;
  std::int64_t sum[3];
};

// The bit patterns a corner is kept under: a zero of either sign is one
// coordinate (both print as 0).
struct CornerKey {
  std::uint32_t x, y, z;
};
CornerKey cornerKey(const Point3& corner);
std::uint64_t keyHash(const CornerKey& key);

struct CornerNormals {
  // One distinct corner: the bit patterns of its coordinates, how many
  // triangles met there, and the sum of their unit normals in steps of
  // 2^-30.
  struct Entry {
    std::uint32_t x, y, z;
    std::uint32_t count;
    std::int64_t sx, sy, sz;
  };
  static constexpr std::size_t kChunkBits = 14;  // entries in chunks, so growing copies none
  struct Shard {
    std::mutex lock;
    std::vector<std::unique_ptr<Entry[]>> chunks;
    std::size_t entries = 0;
    // Open addressing over the entries: 0 empty, else entry number + 1.
    std::vector<std::uint32_t> slots;
  };
  static constexpr std::size_t kShardBits = 6;
  static constexpr std::size_t kShards = std::size_t{1} << kShardBits;
  CornerNormals();
  std::unique_ptr<Shard[]> shards;
  // The shards this table gathers: a corner of another is passed over.
  std::size_t firstShard = 0, endShard = kShards;
};

// A worker's corners on their way into the table: gathered without a lock,
// then taken in shard by shard, each shard's lock taken once.
struct CornerBatch {
  explicit CornerBatch(CornerNormals& into) : table(into) {}
  struct Corner {
    std::uint64_t hash;
    std::uint32_t x, y, z;
    std::uint32_t count;  // the triangles whose unit normals make the sum
    std::int64_t sum[3];  // in steps of 2^-30
  };
  static constexpr std::size_t kFlushAt = 3 << 10;  // a few hundred KiB a worker
  CornerNormals& table;
  std::vector<Corner> corners, sorted;
  // Given, each corner taken in gets its entry here, in the order the
  // corners were added (a shard number and an entry number in it, see
  // entryRef).
  std::vector<std::uint32_t>* refs = nullptr;
  std::vector<std::uint32_t> sortedAt, sortedRefs;  // with refs: where each corner was sorted to, and its entry
};

// An entry's reference: its shard in the top bits, its number in the shard
// below.
constexpr unsigned kEntryBits = 32 - CornerNormals::kShardBits;
inline std::uint32_t entryRef(std::size_t shard, std::size_t entry) {
  return static_cast<std::uint32_t>(shard << kEntryBits | entry);
}
inline std::size_t refShard(std::uint32_t ref) { return ref >> kEntryBits; }
inline std::size_t refEntry(std::uint32_t ref) { return ref & ((std::uint32_t{1} << kEntryBits) - 1); }

// The hash a corner is kept under, and the shard that hash picks.
std::uint64_t cornerHash(const Point3& corner);
std::size_t cornerShard(std::uint64_t hash);

// The normal an entry gives its corners, none where the triangle's own
// normal stands (a corner of one triangle, or normals that cancel).
std::optional<Point3> entryNormal(const CornerNormals::Entry& e);
const CornerNormals::Entry& entryOf(const CornerNormals& normals, std::uint32_t ref);

// Adds the unit normal of a triangle to each of its written corners: into the
// batch (taken into its table when it has grown), or straight into the
// table. Either is safe on several threads at once.
void addTriangleNormal(CornerBatch& batch, const Triangle& cut, const Point3& unit);
void addTriangleNormal(CornerNormals& normals, const Triangle& cut, const Point3& unit);

// The shares of the corners of a written triangle whose unit normal is
// `unit`, in its corners' order.
std::array<CornerShare, 3> cornerShares(const Triangle& cut, const Point3& unit);
// The hash a share's corner is kept under (cornerHash of its corner).
std::uint64_t shareHash(const CornerShare& share);
// Adds one share to the batch (taken into its table when it has grown),
// unless its shard is not the table's.
void addShare(CornerBatch& batch, const CornerShare& share);

// Takes what the batch holds into its table.
void flushCorners(CornerBatch& batch);

// The distinct corners the table holds.
std::size_t cornerCount(const CornerNormals& normals);

// The normal written at `corner` of a triangle whose own normal is
// `ownNormal`: the corner's sum divided by its length (a single) and cut to
// five decimals, as a patch's normal is; the triangle's own normal where
// the corner is its alone or the normals there cancel.
Point3 cornerNormal(const CornerNormals& normals, const Point3& corner, const Point3& ownNormal);

// The bytes the table holds, for the benchmark and the tests.
std::size_t cornerNormalsBytes(const CornerNormals& normals);

// One triangle of the smoothing pass, as read: cut as the writing pass cuts
// it, its unit normal added to its corners unless it is degenerate.
void gatherTriangle(CornerBatch& batch, const Triangle& t);

// The smoothing pass on one thread: every triangle of the open data file.
CornerNormals gatherCornerNormals(TextReader& data, TriangleSource source);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_CORNER_NORMALS_H_
