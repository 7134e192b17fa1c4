#include "surface/streamed_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/failure.h"

namespace morwenth {

namespace {

// Shares read at a time in a bucket's summing.
constexpr std::size_t kSharesAtOnce = 1 << 12;
// A bucket's shares gathered since it last wrote are put in the spill file
// at this many: the pass's pieces are joined one at a time, so each write
// should be more than a piece's few.
constexpr std::size_t kPendingBytes = (16 << 10) / sizeof(CornerShare) * sizeof(CornerShare);

// A share of one triangle alone, as a piece that met no corner twice puts
// it aside: a unit normal's steps fit 32 bits.
struct SingleShare {
  std::uint32_t x, y, z;
  std::int32_t sum[3];
};
static_assert(sizeof(SingleShare) == 24);

std::size_t bucketOf(std::uint64_t hash) { return static_cast<std::size_t>(hash >> (64 - kBucketBits)); }

// A corner the writing pass meets that is not the one the smoothing pass
// gathered in its place.
[[noreturn]] void changedFault(const std::string& dataFileName) {
  fault(dataFileName + " changed while it was read (its corners are not the smoothing pass's)");
}

template <class T>
std::string_view bytesOf(const std::vector<T>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)};
}

void putPending(StreamedNormals& normals, StreamedNormals::Bucket& bucket) {
  if (bucket.pending.empty()) return;
  const std::size_t count = bucket.pending.size() / (bucket.pendingSingles ? sizeof(SingleShare) : sizeof(CornerShare));
  bucket.runs.push_back({normals.writer->append(std::move(bucket.pending)), count, bucket.pendingSingles});
  bucket.pending = {};
}

// The slot of open addressing `slots` (0 empty) that holds the key `same`
// tells, or the empty one where it belongs, with room for one more beside
// the `entries` held (at most half full, so a search ends soon); `hashOf`
// gives a held one's hash when the slots are doubled.
template <class Slot, class Same, class HashOf>
Slot* slotFor(std::vector<Slot>& slots, std::size_t entries, std::uint64_t hash, Same&& same, HashOf&& hashOf) {
  if ((entries + 1) * 2 > slots.size()) {
    std::vector<Slot> old(std::max<std::size_t>(slots.size() * 2, 1 << 10), 0);
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot held : old) {
      if (held == 0) continue;
      auto s = static_cast<std::size_t>(hashOf(held)) & mask;
      while (slots[s] != 0) s = (s + 1) & mask;
      slots[s] = held;
    }
  }
  const std::size_t mask = slots.size() - 1;
  for (auto s = static_cast<std::size_t>(hash) & mask;; s = (s + 1) & mask) {
    if (slots[s] == 0 || same(slots[s])) return &slots[s];
  }
}

// The record of an entry of the table.
NormalRecord recordOf(const CornerNormals::Entry& e) {
  const Point3 corner{std::bit_cast<float>(e.x), std::bit_cast<float>(e.y), std::bit_cast<float>(e.z)};
  const std::optional<Point3> n = entryNormal(e);
  NormalRecord r;
  r.normal[0] = n ? n->x : std::numeric_limits<float>::quiet_NaN();
  r.normal[1] = n ? n->y : 0;
  r.normal[2] = n ? n->z : 0;
  r.check = static_cast<std::uint32_t>(cornerHash(corner));
  return r;
}

// Sums one bucket from its shares into `records`, its corners' normals in
// the order they were gathered; gives back the bytes its table, entry list
// and normals took.
std::size_t sumBucket(StreamedNormals& normals, std::size_t number, std::vector<NormalRecord>& records) {
  StreamedNormals::Bucket& bucket = normals.buckets[number];
  CornerNormals table;
  table.firstShard = number >> (kBucketBits - CornerNormals::kShardBits);
  table.endShard = table.firstShard + 1;
  CornerBatch batch(table);
  std::vector<std::uint32_t> refs;
  refs.reserve(static_cast<std::size_t>(bucket.corners));
  batch.refs = &refs;
  std::vector<CornerShare> shares;
  std::vector<SingleShare> singles;
  for (const StreamedNormals::Run& run : bucket.runs) {
    const std::size_t size = run.singles ? sizeof(SingleShare) : sizeof(CornerShare);
    for (std::uint64_t done = 0; done < run.count;) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kSharesAtOnce, run.count - done));
      const std::uint64_t at = run.at + done * size;
      done += n;
      if (!run.singles) {
        shares.resize(n);
        normals.spill.read(at, n * size, reinterpret_cast<char*>(shares.data()));
        for (const CornerShare& share : shares) addShare(batch, share);
        continue;
      }
      singles.resize(n);
      normals.spill.read(at, n * size, reinterpret_cast<char*>(singles.data()));
      for (const SingleShare& s : singles) addShare(batch, {s.x, s.y, s.z, 1, {s.sum[0], s.sum[1], s.sum[2]}});
    }
  }
  flushCorners(batch);
  std::vector<StreamedNormals::Run>().swap(bucket.runs);
  const CornerNormals::Shard& shard = table.shards[table.firstShard];
  records.clear();
  records.reserve(refs.size());
  for (const std::uint32_t ref : refs) records.push_back(recordOf(entryOf(table, ref)));
  return shard.entries * sizeof(CornerNormals::Entry) + shard.slots.size() * sizeof(std::uint32_t) +
         refs.size() * (sizeof(std::uint32_t) + sizeof(NormalRecord));
}

using PieceCounts = StreamedNormals::PieceCounts;

// Pieces whose counts are read at a time.
constexpr std::size_t kPiecesAtOnce = 64;

// Leaves the normals of the round's buckets (`records`, one list a bucket)
// in the spill file after what it holds: piece after piece, a piece's by
// bucket.
void placeNormals(StreamedNormals& normals, StreamedNormals::Round& round,
                  const std::vector<std::vector<NormalRecord>>& records) {
  const std::size_t pieces = normals.pieceOffsets.size();
  std::vector<PieceCounts> counts;
  std::vector<std::size_t> taken(records.size(), 0);
  std::vector<NormalRecord> placed;
  round.at = normals.spill.append({});
  for (std::size_t from = 0; from < pieces; from += counts.size()) {
    counts.resize(std::min(kPiecesAtOnce, pieces - from));
    normals.counts.read(from * sizeof(PieceCounts), counts.size() * sizeof(PieceCounts),
                        reinterpret_cast<char*>(counts.data()));
    placed.clear();
    for (const PieceCounts& piece : counts) {
      for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint32_t n = piece.count[round.first + i];
        const auto at = records[i].begin() + static_cast<std::ptrdiff_t>(taken[i]);
        placed.insert(placed.end(), at, at + n);
        taken[i] += n;
      }
    }
    normals.spill.append(bytesOf(placed));
  }
}

}  // namespace

void clearPiece(PieceCorners& piece) {
  for (std::vector<CornerShare>& shares : piece.byBucket) shares.clear();
  piece.corners = 0;
  piece.slotsStale = true;
  piece.summed = false;
}

void gatherCorners(PieceCorners& piece, const Triangle& written) {
  const std::optional<Point3> unit = unitNormal(written);
  if (!unit) return;
  if (piece.slotsStale) {
    std::fill(piece.slots.begin(), piece.slots.end(), 0);
    piece.slotsStale = false;
  }
  for (const CornerShare& share : cornerShares(written, *unit)) {
    const std::uint64_t hash = shareHash(share);
    const std::size_t bucket = bucketOf(hash);
    std::uint64_t* slot = slotFor(
        piece.slots, piece.corners, hash,
        [&](std::uint64_t held) {
          const CornerShare& s = piece.byBucket[held >> 32][(held & 0xffffffffu) - 1];
          return s.x == share.x && s.y == share.y && s.z == share.z;
        },
        [&](std::uint64_t held) {
          const CornerShare& s = piece.byBucket[held >> 32][(held & 0xffffffffu) - 1];
          return shareHash(s);
        });
    if (*slot == 0) {
      std::vector<CornerShare>& shares = piece.byBucket[bucket];
      shares.push_back(share);
      *slot = std::uint64_t{bucket} << 32 | shares.size();
      ++piece.corners;
      continue;
    }
    CornerShare& held = piece.byBucket[*slot >> 32][(*slot & 0xffffffffu) - 1];
    if (held.count == 0xffffffffu) fault("too many triangles at one corner to smooth");
    piece.summed = true;
    ++held.count;
    for (std::size_t i = 0; i < 3; ++i) held.sum[i] += share.sum[i];
  }
}

StreamedNormals::StreamedNormals(const std::filesystem::path& dir, std::string fileName, const std::string& outputName)
    : spill(dir, outputName),
      counts(dir, outputName),
      writer(std::make_unique<SpillWriter>(spill)),
      dataFileName(std::move(fileName)),
      buckets(kBuckets) {}

void notePiece(StreamedNormals& normals, std::uint64_t offset, PieceCorners& piece) {
  normals.pieceOffsets.push_back(offset);
  PieceCounts counts;
  const bool singles = !piece.summed;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    StreamedNormals::Bucket& bucket = normals.buckets[b];
    const std::vector<CornerShare>& shares = piece.byBucket[b];
    counts.before[b] = bucket.corners;
    counts.count[b] = static_cast<std::uint32_t>(shares.size());
    if (shares.empty()) continue;
    bucket.corners += shares.size();
    const std::size_t bytes = shares.size() * (singles ? sizeof(SingleShare) : sizeof(CornerShare));
    // Handed over before it would outgrow its room, which is taken once, or
    // where the form of its shares changes.
    if (bucket.pending.size() + bytes > kPendingBytes || singles != bucket.pendingSingles) putPending(normals, bucket);
    bucket.pendingSingles = singles;
    if (bucket.pending.capacity() == 0) bucket.pending.reserve(std::max(kPendingBytes, bytes));
    const std::size_t at = bucket.pending.size();
    bucket.pending.resize(at + bytes);
    char* to = bucket.pending.data() + at;
    if (!singles) {
      std::memcpy(to, shares.data(), bytes);
      continue;
    }
    for (const CornerShare& share : shares) {
      const SingleShare single{share.x,
                               share.y,
                               share.z,
                               {static_cast<std::int32_t>(share.sum[0]), static_cast<std::int32_t>(share.sum[1]),
                                static_cast<std::int32_t>(share.sum[2])}};
      std::memcpy(to, &single, sizeof single);
      to += sizeof single;
    }
  }
  normals.counts.append(std::string_view(reinterpret_cast<const char*>(&counts), sizeof counts));
  clearPiece(piece);
}

void finishNormals(StreamedNormals& normals, std::size_t budget, const Workers& workers) {
  for (StreamedNormals::Bucket& bucket : normals.buckets) {
    putPending(normals, bucket);
    std::vector<char>().swap(bucket.pending);
  }
  normals.writer->finish();
  normals.writer.reset();
  // Bytes a share is judged to take while its bucket is summed: none known
  // before the first bucket, which is summed alone.
  double bytesPerShare = 0;
  for (std::size_t first = 0; first < kBuckets;) {
    std::size_t count = 1;
    if (bytesPerShare > 0) {
      double taken = bytesPerShare * static_cast<double>(normals.buckets[first].corners);
      for (; first + count < kBuckets; ++count) {
        const double more = bytesPerShare * static_cast<double>(normals.buckets[first + count].corners);
        if (taken + more > static_cast<double>(budget)) break;
        taken += more;
      }
    }
    std::vector<std::size_t> bytes(count);
    std::vector<std::vector<NormalRecord>> records(count);
    forEachTask(workers, count, [&](std::size_t i) { bytes[i] = sumBucket(normals, first + i, records[i]); });
    placeNormals(normals, normals.rounds.emplace_back(StreamedNormals::Round{first, first + count, 0}), records);
    std::uint64_t shares = 0;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
      shares += normals.buckets[first + i].corners;
      taken += bytes[i];
    }
    if (shares > 0) bytesPerShare = std::max(bytesPerShare, static_cast<double>(taken) / static_cast<double>(shares));
    first += count;
  }
}

StreamedNormalReader::StreamedNormalReader(const StreamedNormals& from) : from_(from) {}

void StreamedNormalReader::startAt(std::uint64_t pieceOffset) {
  const auto& offsets = from_.pieceOffsets;
  const auto it = std::lower_bound(offsets.begin(), offsets.end(), pieceOffset);
  if (it == offsets.end() || *it != pieceOffset) throw std::logic_error("a piece the smoothing pass did not cut");
  const auto piece = static_cast<std::size_t>(it - offsets.begin());
  PieceCounts counts;
  from_.counts.read(piece * sizeof counts, sizeof counts, reinterpret_cast<char*>(&counts));
  records_.clear();
  for (const StreamedNormals::Round& round : from_.rounds) {
    // Before the piece in the round: the round's normals of the pieces
    // before it.
    std::uint64_t before = 0;
    const std::size_t start = records_.size();
    auto at = static_cast<std::uint32_t>(start);
    for (std::size_t b = round.first; b < round.end; ++b) {
      before += counts.before[b];
      next_[b] = at;
      at += counts.count[b];
      end_[b] = at;
    }
    if (at == start) continue;
    records_.resize(at);
    from_.spill.read(round.at + before * sizeof(NormalRecord), (at - start) * sizeof(NormalRecord),
                     reinterpret_cast<char*>(records_.data() + start));
  }
  met_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
}

const NormalRecord& StreamedNormalReader::take(std::size_t bucket) {
  // A corner past what the pass gathered here: the file is not as it was.
  if (next_[bucket] == end_[bucket]) changedFault(from_.dataFileName);
  return records_[next_[bucket]++];
}

const NormalRecord& StreamedNormalReader::recordAt(const Point3& corner) {
  const CornerKey key = cornerKey(corner);
  const std::uint64_t hash = keyHash(key);
  std::uint32_t* slot = slotFor(
      slots_, met_.size(), hash,
      [&](std::uint32_t held) {
        const CornerKey& k = met_[held - 1].key;
        return k.x == key.x && k.y == key.y && k.z == key.z;
      },
      [&](std::uint32_t held) { return keyHash(met_[held - 1].key); });
  if (*slot != 0) return met_[*slot - 1].record;
  // The piece's first meeting with the corner: its record is the next of
  // its bucket's.
  const NormalRecord& r = take(bucketOf(hash));
  if (r.check != static_cast<std::uint32_t>(hash)) changedFault(from_.dataFileName);
  met_.push_back({key, r});
  *slot = static_cast<std::uint32_t>(met_.size());
  return met_.back().record;
}

std::array<Point3, 3> StreamedNormalReader::next(const Triangle& written, const Point3& own) {
  std::array<Point3, 3> out;
  for (std::size_t k = 0; k < 3; ++k) {
    const NormalRecord& r = recordAt(written.v[k]);
    out[k] = std::isnan(r.normal[0]) ? own : Point3{r.normal[0], r.normal[1], r.normal[2]};
  }
  return out;
}

}  // namespace morwenth
