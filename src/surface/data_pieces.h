#ifndef MORWENTH_SURFACE_DATA_PIECES_H_
#define MORWENTH_SURFACE_DATA_PIECES_H_

// The passes over a data file, in pieces on the run's workers. The first
// pass measures the heights piece by piece (the ranges joined at the end);
// on polygon data it also finds where the three-line groups start, since a
// passed-over line shifts every group after it and only a pass from the
// start can tell. The second pass is cut there, so that no triangle is split
// between two pieces.

#include <cstdint>
#include <string>
#include <vector>

#include "run/run.h"
#include "surface/polygon_data.h"
#include "surface/streamed_normals.h"
#include "surface/triangle.h"
#include "text/line_blocks.h"
#include "text/piece_pass.h"
#include "text/progress.h"

namespace morwenth {

struct DataScan {
  HeightRange heights;
  // Polygon data: file offsets where a group starts, about a piece apart,
  // the last one the end of the file.
  std::vector<std::uint64_t> groupCuts;
  // Whether the corners' shares were put aside by this pass (see
  // scanDataHeights).
  bool gathered = false;
};

// The first pass over the data file: its console line, then the heights of
// every vertex line (or triangle line), in pieces on the run's workers, one
// worker or many alike. Arms the data-file failure end (naming this file),
// which stays armed; the notes on its numbers go to the run's warnings
// however the pass ends. Given `normals` on triangle data, the same pass
// puts each triangle's corner shares aside there, piece by piece as the
// triangles' passes cut the file, so -smooth reads the file no more often
// than a plain run. Where a line would fault in the triangles' pass, or
// the spill fails, the gathering is given up (`gathered` false, `normals`
// left part-filled), so that a pass of its own meets the fault in the place
// it is always met. The corners are gathered in the road's `form`.
DataScan scanDataHeights(Run& run, const std::string& dataFileName, TriangleSource source,
                         StreamedNormals* normals = nullptr, CornerForm form = CornerForm::cut);

// A pass after the first over `data`, its progress shown under the pass's
// name: `pass` over pieces cut at the group starts of `scan` (for polygon
// data), so that no road's pass can cut a triangle in two.
template <class Result>
void runSecondPass(Run& run, TextReader& data, const DataScan& scan, PiecePass<Result>& pass, PassKind kind) {
  run.setReading(data.name());
  PassProgress progress(run.console, data, kind);
  LineBlocks blocks(data, run.workers.pieceBytes, scan.groupCuts);
  pass.fileName = data.name();
  runPiecePass(run.workers, blocks, pass);
}

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_DATA_PIECES_H_
