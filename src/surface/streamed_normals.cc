#include "surface/streamed_normals.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "base/failure.h"

namespace morwenth {

namespace {

constexpr std::size_t kShards = CornerNormals::kShards;

// Shares read, or normals written, at a time in a shard's summing.
constexpr std::size_t kRecordsAtOnce = 1 << 12;
// Normals a reader holds of each shard: small, as a part holds one buffer
// for every shard.
constexpr std::size_t kReaderRecords = 1 << 8;

// A corner the writing pass meets that is not the one the smoothing pass
// gathered in its place.
[[noreturn]] void changedFault(const std::string& dataFileName) {
  fault(dataFileName + " changed while it was read (its corners are not the smoothing pass's)");
}

template <class T>
std::string_view bytesOf(const std::vector<T>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)};
}

// The record of each entry of a shard, its slots let go first (the
// entries are reached by number from here on).
std::vector<NormalRecord> shardRecords(CornerNormals::Shard& shard, std::size_t number, const CornerNormals& table) {
  std::vector<std::uint32_t>().swap(shard.slots);
  std::vector<NormalRecord> records(shard.entries);
  for (std::size_t i = 0; i < shard.entries; ++i) {
    const CornerNormals::Entry& e = entryOf(table, entryRef(number, i));
    const Point3 corner{std::bit_cast<float>(e.x), std::bit_cast<float>(e.y), std::bit_cast<float>(e.z)};
    const std::optional<Point3> n = entryNormal(e);
    NormalRecord& r = records[i];
    r.normal[0] = n ? n->x : std::numeric_limits<float>::quiet_NaN();
    r.normal[1] = n ? n->y : 0;
    r.normal[2] = n ? n->z : 0;
    r.check = static_cast<std::uint32_t>(cornerHash(corner));
  }
  return records;
}

// Sums one shard from its shares and leaves its normals after them, in
// their order; gives back the bytes its table and entry list took.
std::size_t sumShard(StreamedNormals::Shard& from, std::size_t number, CornerNormals& table) {
  CornerBatch batch(table);
  std::vector<std::uint32_t> refs;
  batch.refs = &refs;
  std::vector<CornerShare> shares;
  refs.reserve(static_cast<std::size_t>(from.corners));
  for (std::uint64_t done = 0; done < from.corners; done += shares.size()) {
    shares.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kRecordsAtOnce, from.corners - done)));
    from.spill->read(done * sizeof(CornerShare), shares.size() * sizeof(CornerShare),
                     reinterpret_cast<char*>(shares.data()));
    for (const CornerShare& share : shares) addShare(batch, share);
  }
  flushCorners(batch);
  CornerNormals::Shard& shard = table.shards[number];
  const std::size_t bytes = shard.entries * (sizeof(CornerNormals::Entry) + sizeof(NormalRecord)) +
                            shard.slots.size() * sizeof(std::uint32_t) + refs.size() * sizeof(std::uint32_t);
  const std::vector<NormalRecord> byEntry = shardRecords(shard, number, table);
  shard.chunks.clear();
  std::vector<NormalRecord> records;
  for (std::size_t done = 0; done < refs.size(); done += records.size()) {
    records.clear();
    const std::size_t end = std::min(refs.size(), done + kRecordsAtOnce);
    for (std::size_t i = done; i < end; ++i) records.push_back(byEntry[refEntry(refs[i])]);
    const std::uint64_t at = from.spill->append(bytesOf(records));
    if (done == 0) from.normalsAt = at;
  }
  return bytes;
}

}  // namespace

void gatherCorners(PieceCorners& piece, const Triangle& t) {
  const Triangle cut = cutCorners(t);
  const std::optional<Point3> unit = unitNormal(cut);
  if (!unit) return;
  for (const CornerShare& share : cornerShares(cut, *unit)) {
    piece.byShard[cornerShard(shareHash(share))].push_back(share);
  }
}

StreamedNormals::StreamedNormals(const std::filesystem::path& dir, std::string fileName, std::string outputName)
    : dataFileName(std::move(fileName)), shards(kShards) {
  for (Shard& shard : shards) shard.spill = std::make_unique<SpillFile>(dir, outputName);
}

void notePiece(StreamedNormals& normals, std::uint64_t offset, PieceCorners& piece) {
  normals.pieceOffsets.push_back(offset);
  auto& before = normals.before.emplace_back();
  for (std::size_t s = 0; s < kShards; ++s) {
    StreamedNormals::Shard& shard = normals.shards[s];
    before[s] = shard.corners;
    std::vector<CornerShare>& shares = piece.byShard[s];
    if (shares.empty()) continue;
    shard.spill->append(bytesOf(shares));
    shard.corners += shares.size();
    shares.clear();
  }
}

void finishNormals(StreamedNormals& normals, std::size_t budget, const Workers& workers) {
  // Bytes a share is judged to take while its shard is summed: none known
  // before the first shard, which is summed alone.
  double bytesPerShare = 0;
  for (std::size_t first = 0; first < kShards;) {
    std::size_t count = 1;
    if (bytesPerShare > 0) {
      double taken = bytesPerShare * static_cast<double>(normals.shards[first].corners);
      for (; first + count < kShards; ++count) {
        const double more = bytesPerShare * static_cast<double>(normals.shards[first + count].corners);
        if (taken + more > static_cast<double>(budget)) break;
        taken += more;
      }
    }
    CornerNormals table;
    table.firstShard = first;
    table.endShard = first + count;
    std::vector<std::size_t> bytes(count);
    forEachTask(workers, count, [&](std::size_t i) { bytes[i] = sumShard(normals.shards[first + i], first + i, table); });
    std::uint64_t shares = 0;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < count; ++i) {
      shares += normals.shards[first + i].corners;
      taken += bytes[i];
    }
    if (shares > 0) bytesPerShare = std::max(bytesPerShare, static_cast<double>(taken) / static_cast<double>(shares));
    first += count;
  }
}

StreamedNormalReader::StreamedNormalReader(const StreamedNormals& from) : from_(from), cursors_(kShards) {}

void StreamedNormalReader::startAt(std::uint64_t pieceOffset) {
  const auto& offsets = from_.pieceOffsets;
  const auto it = std::lower_bound(offsets.begin(), offsets.end(), pieceOffset);
  if (it == offsets.end() || *it != pieceOffset) throw std::logic_error("a piece the smoothing pass did not cut");
  const auto piece = static_cast<std::size_t>(it - offsets.begin());
  for (std::size_t s = 0; s < kShards; ++s) {
    cursors_[s].next = from_.before[piece][s];
    cursors_[s].end = from_.shards[s].corners;
    cursors_[s].buffer.clear();
    cursors_[s].at = 0;
  }
}

const NormalRecord& StreamedNormalReader::take(std::size_t shard) {
  Cursor& c = cursors_[shard];
  if (c.at == c.buffer.size()) {
    // A corner past what the pass gathered: the file is not as it was.
    if (c.next == c.end) changedFault(from_.dataFileName);
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kReaderRecords, c.end - c.next));
    c.buffer.resize(n);
    const StreamedNormals::Shard& from = from_.shards[shard];
    from.spill->read(from.normalsAt + c.next * sizeof(NormalRecord), n * sizeof(NormalRecord),
                     reinterpret_cast<char*>(c.buffer.data()));
    c.next += n;
    c.at = 0;
  }
  return c.buffer[c.at++];
}

std::array<Point3, 3> StreamedNormalReader::next(const Triangle& cut, const Point3& own) {
  std::array<Point3, 3> out;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::uint64_t hash = cornerHash(cut.v[k]);
    const NormalRecord& r = take(cornerShard(hash));
    if (r.check != static_cast<std::uint32_t>(hash)) changedFault(from_.dataFileName);
    out[k] = std::isnan(r.normal[0]) ? own : Point3{r.normal[0], r.normal[1], r.normal[2]};
  }
  return out;
}

}  // namespace morwenth
