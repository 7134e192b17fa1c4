#ifndef MORWENTH_SURFACE_STREAMED_NORMALS_H_
#define MORWENTH_SURFACE_STREAMED_NORMALS_H_

// Smooth shading's one source of corner normals, for every surface road.
// One pass over the data file puts each corner's share (its coordinates'
// bits and its triangle's unit normal in steps) aside in a spill file of
// its shard of the corner table, in file order. Then the shards are summed
// from their spill files, as many side by side as fit the memory budget,
// each leaving its corners' normals in the same order in its file. The
// writing pass reads each corner's normal back in turn from its shard's
// file. Memory stays near the budget however many corners the file has,
// the data file is parsed once for them, and the normals are the very ones
// a table of every corner gives.
//
// The gathering pass and the writing pass must cut the file into the same
// pieces (they do: the pieces are cut by the file's bytes alone) and meet
// the same corners in the same order; a corner that is not the one gathered
// in its place (the file changed in between) is a fault.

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
#include "text/worker_pool.h"

namespace morwenth {

// A corner's normal as a shard's spill file holds it: NaN in x for the
// triangle's own; the low half of the corner's hash, to tell that the
// corner is the one gathered.
struct NormalRecord {
  float normal[3];
  std::uint32_t check;
};

// The corners of one piece on their way to the spill files, by shard.
struct PieceCorners {
  std::array<std::vector<CornerShare>, CornerNormals::kShards> byShard;
};

// One triangle as read, cut as the writing pass cuts it, its unit normal
// added to each of its corners unless it is degenerate.
void gatherCorners(PieceCorners& piece, const Triangle& t);

struct StreamedNormals {
  // The spill files in `dir`, their faults headed by `outputName` (the file
  // the normals are on their way into); `dataFileName` names the faults of
  // a changed data file.
  StreamedNormals(const std::filesystem::path& dir, std::string dataFileName, std::string outputName);

  struct Shard {
    std::unique_ptr<SpillFile> spill;
    std::uint64_t corners = 0;    // shares gathered, and so normals left
    std::uint64_t normalsAt = 0;  // where its normals start in its spill file
  };
  std::string dataFileName;
  std::vector<Shard> shards;
  std::vector<std::uint64_t> pieceOffsets;  // where each piece starts in the data file
  // By piece: each shard's corners gathered before it.
  std::vector<std::array<std::uint64_t, CornerNormals::kShards>> before;
};

// The gathering pass's next piece, in file order, starting at `offset` in
// the data file: its corners put aside, and `piece` emptied.
void notePiece(StreamedNormals& normals, std::uint64_t offset, PieceCorners& piece);

// Once every piece is noted: each shard summed and its normals left in
// its spill file, in the order its corners were gathered. The shards are
// summed on the workers, as many at once as the table of their corners
// takes at most `budget` bytes of (judged from the shards summed before;
// one shard at a time is the least).
void finishNormals(StreamedNormals& normals, std::size_t budget, const Workers& workers);

// One part's reading of the normals: positioned at a piece, then given the
// triangles of the piece in order.
class StreamedNormalReader {
 public:
  explicit StreamedNormalReader(const StreamedNormals& from);
  void startAt(std::uint64_t pieceOffset);
  // The normals at the corners of a cut triangle that is not degenerate, in
  // its corners' order; `own` (the triangle's own) where its table gives none.
  std::array<Point3, 3> next(const Triangle& cut, const Point3& own);

 private:
  struct Cursor {
    std::uint64_t next = 0, end = 0;  // records of the shard
    std::vector<NormalRecord> buffer;
    std::size_t at = 0;
  };
  const NormalRecord& take(std::size_t shard);
  const StreamedNormals& from_;
  std::vector<Cursor> cursors_;
};

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_STREAMED_NORMALS_H_
