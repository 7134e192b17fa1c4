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
};

// The first pass over the data file: its console line, then the heights of
// every vertex line (or triangle line), in pieces on the run's workers, one
// worker or many alike. Arms the data-file failure end (naming this file),
// which stays armed; the notes on its numbers go to the run's warnings
// however the pass ends.
DataScan scanDataHeights(Run& run, const std::string& dataFileName, TriangleSource source);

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
