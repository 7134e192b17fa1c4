#ifndef MORWENTH_SURFACE_STREAMED_NORMALS_H_
#define MORWENTH_SURFACE_STREAMED_NORMALS_H_

// Smooth shading's one source of corner normals, for every surface road.
// One pass over the data file puts each corner's share (its coordinates'
// bits and its triangle's unit normal in steps) aside in a spill file, by
// bucket of the corners' hashes, in file order. Then the buckets are summed
// from there, as many side by side as fit the memory budget, each leaving
// its corners' normals in the same order after them. The writing pass reads
// each corner's normal back in turn from its bucket's. Memory stays near
// the budget however many corners the file has, and the normals are the
// very ones a table of every corner gives.
//
// The gathering pass and the writing pass must cut the file into the same
// pieces (they do: the pieces are cut by the file's bytes alone) and meet
// the same corners in the same order; a corner that is not the one gathered
// in its place (the file changed in between) is a fault. Within a piece a
// corner is put aside once, its shares summed, and the writing pass keeps
// the piece's corners as it meets them, so that a corner met again is
// found there and the spill file holds a record only for the first.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/point3.h"
#include "surface/corner_normals.h"
#include "surface/triangle.h"
#include "text/spill_file.h"
#include "text/spill_writer.h"
#include "text/worker_pool.h"

namespace morwenth {

// A corner's normal as the spill file holds it: NaN in x for the
// triangle's own; the low half of the corner's hash, to tell that the
// corner is the one gathered.
struct NormalRecord {
  float normal[3];
  std::uint32_t check;
};

// The corners are put aside and summed by bucket: the top bits of their
// hash, finer than the table's shards, so that a bucket's table is small
// and many are summed side by side within the budget.
constexpr unsigned kBucketBits = 8;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
static_assert(kBucketBits >= CornerNormals::kShardBits);

// The corners of one piece on their way to the spill file, by bucket,
// each distinct corner of the piece once, its shares summed (a corner of a
// surface is met by two to six triangles, mostly close together in the
// file), in the order the piece first meets them.
struct PieceCorners {
  std::array<std::vector<CornerShare>, kBuckets> byBucket;
  // Open addressing over the shares above: 0 empty, else the bucket in the
  // high half and the place in it plus 1 in the low.
  std::vector<std::uint64_t> slots;
  std::size_t corners = 0;
  bool slotsStale = false;  // they still point at shares taken away
  bool summed = false;      // a corner met twice, its shares summed
};

// Before a piece's first triangle: what the last piece left, gone.
void clearPiece(PieceCorners& piece);

// One triangle, its corners as the writing pass writes them, its unit
// normal added to each of its corners unless it is degenerate.
void gatherCorners(PieceCorners& piece, const Triangle& written);

struct StreamedNormals {
  // The spill file in `dir`, its faults headed by `outputName` (the file
  // the normals are on their way into); `dataFileName` names the faults of
  // a changed data file.
  StreamedNormals(const std::filesystem::path& dir, std::string dataFileName, const std::string& outputName);

  // Where some of a bucket's shares stand in the spill file, and whether
  // they are singles (a piece that met no corner twice puts its shares
  // aside in that smaller form).
  struct Run {
    std::uint64_t at;
    std::uint64_t count;
    bool singles;
  };
  struct Bucket {
    std::vector<char> pending;    // shares gathered, not yet handed to the writer
    bool pendingSingles = false;  // the form of the shares in `pending`
    std::vector<Run> runs;        // its shares in the spill file, in file order
    std::uint64_t corners = 0;    // shares gathered
  };
  // A round of buckets summed together, [first, end): where its normals
  // stand in the spill file, piece after piece, a piece's by bucket.
  struct Round {
    std::size_t first, end;
    std::uint64_t at;
  };
  // What the spill file of counts holds of a piece: by bucket, the shares
  // gathered before it and in it.
  struct PieceCounts {
    std::array<std::uint64_t, kBuckets> before;
    std::array<std::uint32_t, kBuckets> count;
  };
  SpillFile spill;
  // The pieces' counts, one after another (kept in a file, as they grow
  // with the data file).
  SpillFile counts;
  // Appends the shares to `spill` while they are gathered; gone once they
  // are all there.
  std::unique_ptr<SpillWriter> writer;
  std::string dataFileName;
  std::vector<Bucket> buckets;
  std::vector<std::uint64_t> pieceOffsets;  // where each piece starts in the data file
  std::vector<Round> rounds;
};

// The gathering pass's next piece, in file order, starting at `offset` in
// the data file: its corners put aside, and `piece` emptied.
void notePiece(StreamedNormals& normals, std::uint64_t offset, PieceCorners& piece);

// Once every piece is noted: each bucket summed and its normals left in the
// spill file, in each round a piece's together, by bucket, in the order its
// corners were gathered (so a piece reads its own in a read a round). The
// buckets are
// summed on the workers, as many at once as their tables take at most
// `budget` bytes (judged from the buckets summed before; one bucket at a
// time is the least).
void finishNormals(StreamedNormals& normals, std::size_t budget, const Workers& workers);

// One part's reading of the normals: positioned at a piece, then given the
// triangles of the piece in order.
class StreamedNormalReader {
 public:
  explicit StreamedNormalReader(const StreamedNormals& from);
  void startAt(std::uint64_t pieceOffset);
  // The normals at the corners of a written triangle that is not
  // degenerate, in its corners' order; `own` (the triangle's own) where its
  // table gives none.
  std::array<Point3, 3> next(const Triangle& written, const Point3& own);

 private:
  // A corner the piece has met, and its normal.
  struct Met {
    CornerKey key;
    NormalRecord record;
  };
  const NormalRecord& take(std::size_t bucket);
  const NormalRecord& recordAt(const Point3& corner);
  const StreamedNormals& from_;
  // The piece's normals, and by bucket the next of its own there and the
  // end of them.
  std::vector<NormalRecord> records_;
  std::array<std::uint32_t, kBuckets> next_{}, end_{};
  // The piece's corners met so far, as the gathering kept them: open
  // addressing over `met_` (0 empty, else its place plus 1).
  std::vector<Met> met_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_STREAMED_NORMALS_H_
