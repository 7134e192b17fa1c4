#ifndef MORWENTH_SURFACE_STREAMED_NORMALS_H_
#define MORWENTH_SURFACE_STREAMED_NORMALS_H_

// Smooth shading's one source of corner normals, for every surface road.
// The corners' sums are gathered in one pass over the file while the table
// fits its memory budget, else in passes each for a range of the table's
// shards that fits it; each pass notes, in
// file order, the entry each corner of its range took, and once its sums
// are whole leaves the entries' normals in that order in a spill file. The
// writing pass then reads each corner's normal back in turn. Memory stays
// near the budget however many corners the file has, and the normals are
// the very ones a table of every corner gives, so the files are the same.
//
// The passes and the writing pass must cut the file into the same pieces
// (they do: the pieces are cut by the file's bytes alone) and meet the same
// corners in the same order; a corner that is not the one a pass noted (the
// file changed in between) is a fault.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/point3.h"
#include "surface/corner_normals.h"
#include "surface/triangle.h"
#include "text/spill_file.h"
#include "text/worker_pool.h"

namespace morwenth {

// What a table of this many entries takes, slots included, about.
constexpr std::size_t kBytesPerCorner = sizeof(CornerNormals::Entry) + 3 * sizeof(std::uint32_t);

// A corner's normal as the spill file holds it: NaN in x for the
// triangle's own; the low half of the corner's hash, to tell that the
// corner is the one noted.
struct NormalRecord {
  float normal[3];
  std::uint32_t check;
};

struct StreamedNormals {
  // The spill file in `dir`, its faults headed by `outputName` (the file
  // the normals are on their way into); `dataFileName` names the faults of
  // a changed data file.
  StreamedNormals(const std::filesystem::path& dir, std::string dataFileName, std::string outputName);

  struct Pass {
    std::uint64_t refsAt = 0;           // where its entry list starts in the spill file
    std::uint64_t corners = 0;          // of its range, noted so far
    std::vector<std::uint64_t> before;  // by piece: its corners noted before the piece
    std::uint64_t normalsAt = 0;        // where its normals start in the spill file
  };
  SpillFile spill;
  std::string dataFileName;
  std::array<std::uint8_t, CornerNormals::kShards> passOf{};  // the pass that gathers each shard
  std::vector<std::uint64_t> pieceOffsets;  // where each piece starts in the data file, as the first pass cut it
  std::vector<Pass> passes;
};

// A pass for the shards of `table` (its range) begins.
void beginNormalsPass(StreamedNormals& normals, const CornerNormals& table);
// The current pass's next piece, starting at `offset` in the data file.
void notePiece(StreamedNormals& normals, std::uint64_t offset);
// Entry references of the current pass's corners, in file order.
void noteRefs(StreamedNormals& normals, const std::vector<std::uint32_t>& refs);
// Once the pass has added every triangle to `table`: its corners' normals
// left in the spill file, in the order they were noted, each entry's worked
// out once by the workers. The table can only be let go of after.
void finishNormalsPass(StreamedNormals& normals, CornerNormals& table, const Workers& workers);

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
    std::uint64_t next = 0, end = 0;  // records of the pass
    std::vector<NormalRecord> buffer;
    std::size_t at = 0;
  };
  const NormalRecord& take(std::size_t pass);
  const StreamedNormals& from_;
  std::vector<Cursor> cursors_;
};

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_STREAMED_NORMALS_H_
