#ifndef MORWENTH_SURFACE_DATA_PIECES_H_
#define MORWENTH_SURFACE_DATA_PIECES_H_

// The two passes over a data file spread over the run's workers. The first
// pass measures the heights piece by piece (the ranges joined at the end);
// on polygon data it also finds where the three-line groups start, since a
// passed-over line shifts every group after it and only a pass from the
// start can tell. The second pass is cut there, so that no triangle is split
// between two pieces.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/run.h"
#include "surface/corner_normals.h"
#include "surface/polygon_data.h"
#include "surface/triangle.h"
#include "text/line_blocks.h"
#include "text/piece_pass.h"
#include "text/progress.h"

namespace morwenth {

struct DataScan {
  HeightRange heights;
  // Polygon data on more than one worker: file offsets where a group
  // starts, about a piece apart, the last one the end of the file.
  std::vector<std::uint64_t> groupCuts;
  // The corner table given to the pass was filled by it, the smoothing pass
  // done with the heights.
  bool smoothed = false;
};

// The first pass as scanPolygonHeights or scanTriangleHeights make it (the
// same console line, failure end and heights), on the run's workers. Given
// `smooth`, the workers of a pass over triangle data also add each line's
// triangle to it as the smoothing pass would; where that pass could end
// otherwise than by adding every line (a line of an unusual shape, a fault),
// the table is left incomplete and `smoothed` false, for a pass of its own.
DataScan scanDataHeights(Run& run, const std::string& dataFileName, TriangleSource source,
                         CornerNormals* smooth = nullptr);

// The second pass over `data`, its progress shown: `oneThread()` on one
// worker, else `pass` over pieces cut at the group starts of `scan` (for
// polygon data), so that no road's pass can cut a triangle in two.
template <class Result>
void runSecondPass(Run& run, TextReader& data, const DataScan& scan, const std::function<void()>& oneThread,
                   PiecePass<Result>& pass) {
  run.setReading(data.name());
  PassProgress progress(run.console, data);
  if (run.workers.count <= 1) return oneThread();
  LineBlocks blocks(data, run.workers.pieceBytes, scan.groupCuts);
  pass.fileName = data.name();
  runPiecePass(run.workers, blocks, pass);
}

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_DATA_PIECES_H_
