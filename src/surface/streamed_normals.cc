/*
 * Carries corner normals through a spill file from the smoothing passes to the pass that writes. A
 * smoothing pass calls beginNormalsPass, then notePiece ahead of each piece's noteRefs, then
 * finishNormalsPass, which turns the noted references into normal records in the same order. It
 * must finish before the next begins, as they append to one file. A reader keeps one cursor for
 * each pass and takes a corner's record from the pass that gathered its shard.
 */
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

// Records read or written at a time.
constexpr std::size_t kRecordsAtOnce = 1 << 12;

// A corner the writing pass meets that is not the one the smoothing pass
// noted in its place.
[[noreturn]] void changedFault(const std::string& dataFileName) {
  fault(dataFileName + " changed while it was read (its corners are not the smoothing pass's)");
}

std::string_view bytesOf(const std::vector<std::uint32_t>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(std::uint32_t)};
}

}  // namespace

StreamedNormals::StreamedNormals(const std::filesystem::path& dir, std::string fileName, std::string outputName)
    : spill(dir, std::move(outputName)), dataFileName(std::move(fileName)) {}

// The ranges of the passes must together cover the shards in use: passOf starts at 0, so an
// unclaimed shard would be looked up in pass 0. The pass number has to fit 8 bits.
void beginNormalsPass(StreamedNormals& normals, const CornerNormals& table) {
  const auto pass = static_cast<std::uint8_t>(normals.passes.size());
  for (std::size_t s = table.firstShard; s < table.endShard; ++s) normals.passOf[s] = pass;
  normals.passes.emplace_back();
}

void notePiece(StreamedNormals& normals, std::uint64_t offset) {
  StreamedNormals::Pass& pass = normals.passes.back();
  const std::size_t piece = pass.before.size();
  if (normals.passes.size() == 1) {
    normals.pieceOffsets.push_back(offset);
  } else if (piece >= normals.pieceOffsets.size() || normals.pieceOffsets[piece] != offset) {
    throw std::logic_error("the smoothing passes cut the file differently");
  }
  // A running count, not the piece's own: pieces of 5, 0 and 7 corners leave 0, 5 and 5. The
  // reader starts a piece at this record.
  pass.before.push_back(pass.corners);
}

void noteRefs(StreamedNormals& normals, const std::vector<std::uint32_t>& refs) {
  if (refs.empty()) return;
  StreamedNormals::Pass& pass = normals.passes.back();
  const std::uint64_t at = normals.spill.append(bytesOf(refs));
  // Only the first append's place is kept, so nothing else may be appended between the references
  // of one pass.
  if (pass.corners == 0) pass.refsAt = at;
  pass.corners += refs.size();
}

namespace {

// The record of each entry of a shard, its slots let go first (the
// entries are reached by number from here on).
std::vector<NormalRecord> shardRecords(CornerNormals::Shard& shard, std::size_t number, const CornerNormals& table) {
  // Swapping with an empty vector gives the memory back, which clear() need not do, before the
  // records take theirs.
  std::vector<std::uint32_t>().swap(shard.slots);
  std::vector<NormalRecord> records(shard.entries);
  for (std::size_t i = 0; i < shard.entries; ++i) {
    const CornerNormals::Entry& e = entryOf(table, entryRef(number, i));
    const Point3 corner{std::bit_cast<float>(e.x), std::bit_cast<float>(e.y), std::bit_cast<float>(e.z)};
    const std::optional<Point3> n = entryNormal(e);
    NormalRecord& r = records[i];
    // NaN in x alone marks an entry without a normal; the reader tests no other component.
    r.normal[0] = n ? n->x : std::numeric_limits<float>::quiet_NaN();
    r.normal[1] = n ? n->y : 0;
    r.normal[2] = n ? n->z : 0;
    r.check = static_cast<std::uint32_t>(cornerHash(corner));
  }
  return records;
}

}  // namespace

void finishNormalsPass(StreamedNormals& normals, CornerNormals& table, const Workers& workers) {
  StreamedNormals::Pass& pass = normals.passes.back();
  // Each entry's normal worked out once, the shards side by side.
  std::vector<std::vector<NormalRecord>> byShard(CornerNormals::kShards);
  forEachTask(workers, table.endShard - table.firstShard, [&](std::size_t i) {
    const std::size_t shard = table.firstShard + i;
    // Placed by the shard's number in the whole table, as refShard gives it. Each task fills its
    // own element, so no lock is needed.
    byShard[shard] = shardRecords(table.shards[shard], shard, table);
  });
  std::vector<std::uint32_t> refs;
  std::vector<NormalRecord> records;
  // The step adds the size of the batch just done: 10000 corners go as 4096, 4096 and 1808. An
  // entry met by six corners is written six times, so the reader needs no references.
  for (std::uint64_t done = 0; done < pass.corners; done += refs.size()) {
    refs.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kRecordsAtOnce, pass.corners - done)));
    normals.spill.read(pass.refsAt + done * sizeof(std::uint32_t), refs.size() * sizeof(std::uint32_t),
                       reinterpret_cast<char*>(refs.data()));
    records.clear();
    for (const std::uint32_t ref : refs) records.push_back(byShard[refShard(ref)][refEntry(ref)]);
    const std::uint64_t at = normals.spill.append(
        std::string_view(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(NormalRecord)));
    if (done == 0) pass.normalsAt = at;
  }
}

StreamedNormalReader::StreamedNormalReader(const StreamedNormals& from)
    : from_(from), cursors_(from.passes.size()) {}

void StreamedNormalReader::startAt(std::uint64_t pieceOffset) {
  const auto& offsets = from_.pieceOffsets;
  const auto it = std::lower_bound(offsets.begin(), offsets.end(), pieceOffset);
  if (it == offsets.end() || *it != pieceOffset) throw std::logic_error("a piece the smoothing passes did not cut");
  const auto piece = static_cast<std::size_t>(it - offsets.begin());
  for (std::size_t k = 0; k < cursors_.size(); ++k) {
    const StreamedNormals::Pass& pass = from_.passes[k];
    cursors_[k].next = pass.before[piece];
    cursors_[k].end = pass.corners;
    // A refill waits until the buffer is used up, so records kept from an earlier piece would be
    // handed out first.
    cursors_[k].buffer.clear();
    cursors_[k].at = 0;
  }
}

// The reference holds until this pass's buffer is refilled or cleared, so the record is copied
// before another is taken.
const NormalRecord& StreamedNormalReader::take(std::size_t pass) {
  Cursor& c = cursors_[pass];
  if (c.at == c.buffer.size()) {
    // A corner past what the pass noted: the file is not as it was.
    if (c.next == c.end) changedFault(from_.dataFileName);
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kRecordsAtOnce, c.end - c.next));
    c.buffer.resize(n);
    from_.spill.read(from_.passes[pass].normalsAt + c.next * sizeof(NormalRecord), n * sizeof(NormalRecord),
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
    // The corners of one triangle may belong to different passes; each take moves just its own
    // pass's cursor, so the others keep their place.
    const NormalRecord& r = take(from_.passOf[cornerShard(hash)]);
    if (r.check != static_cast<std::uint32_t>(hash)) changedFault(from_.dataFileName);
    out[k] = std::isnan(r.normal[0]) ? own : Point3{r.normal[0], r.normal[1], r.normal[2]};
  }
  return out;
}

}  // namespace morwenth
