#include "surface/data_pieces.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "surface/triangle_data.h"
#include "text/data_line.h"
#include "text/piece_pass.h"
#include "text/progress.h"

namespace morwenth {

namespace {

// What the first pass learns from one piece. A group's phase is the number
// of its lines read so far: a group starts at phase 0 with a line that is
// not passed over, and its second and third lines count whatever they hold.
struct ScannedPiece {
  HeightRange heights;
  int phaseAfter[3] = {0, 1, 2};  // the phase at the piece's end, for each phase at its start
  std::size_t lineEnds[2] = {};   // where its first two lines end
  int lines = 0;                  // its lines, counted up to 2
  std::uint64_t lineCount = 0;    // all its lines
  LineNotes notes;                // line numbers within the piece
  TriangleTexts texts;
  bool smoothLeft = false;  // a line was not added to the corner table
  std::optional<CornerBatch> smooth;
};

int nextPhase(int phase, bool passedOver) { return phase == 0 && passedOver ? 0 : (phase + 1) % 3; }

void scanPolygonPiece(TextReader& piece, ScannedPiece& to) {
  scanDataLines(piece, [&](const std::string& line) {
    takeVertexLineHeight(to.heights, line, to.notes, static_cast<std::uint64_t>(piece.lineNumber()));
    const bool passedOver = isPassedOver(line);
    for (int& phase : to.phaseAfter) phase = nextPhase(phase, passedOver);
    if (to.lines < 2) to.lineEnds[to.lines++] = piece.offset();
  });
}

// A triangle data line added to the corner table as the smoothing pass
// adds it, unless that pass could read it otherwise: only a line of the
// usual shape whose numbers are all singles is added here, and nothing
// faults (a fault of the cut or the normal belongs to the smoothing pass).
// False when the line was left out.
bool gatherPlainLine(CornerBatch& smooth, const std::string& line) {
  if (line.empty()) return true;  // no triangle to that pass either
  std::array<double, 9> n;
  if (!readPlainTriangle(line, n)) return false;
  Triangle t;
  for (std::size_t k = 0; k < 9; ++k) {
    if (!(std::fabs(n[k]) < 0x1.ffffffp127)) return false;
    const auto f = static_cast<float>(n[k]);
    Point3& v = t.v[k / 3];
    (k % 3 == 0 ? v.x : k % 3 == 1 ? v.y : v.z) = f;
  }
  try {
    gatherTriangle(smooth, t);
  } catch (const Fault&) {
    return false;
  }
  return true;
}

}  // namespace

DataScan scanDataHeights(Run& run, const std::string& dataFileName, TriangleSource source, CornerNormals* smooth) {
  const bool polygons = source == TriangleSource::polygonData;
  DataScan scan;
  if (run.workers.count <= 1) {
    scan.heights = polygons ? scanPolygonHeights(run, dataFileName) : scanTriangleHeights(run, dataFileName);
    return scan;
  }
  TextReader data = startHeightScan(run, dataFileName);
  LineBlocks blocks(data, run.workers.pieceBytes);
  int phase = 0;  // at the start of the piece being joined
  std::uint64_t end = 0;
  PiecePass<ScannedPiece> pass;
  pass.fileName = data.name();
  pass.make = [smooth] {
    auto piece = std::make_unique<ScannedPiece>();
    if (smooth != nullptr) piece->smooth.emplace(*smooth);
    return piece;
  };
  const bool gathering = smooth != nullptr && !polygons;
  pass.convert = [polygons, gathering](TextReader& piece, ScannedPiece& to) {
    to.heights = {};
    to.notes = {};
    to.smoothLeft = false;
    if (!polygons) {
      scanDataLines(piece, [&](std::string& line) {
        if (gathering && !to.smoothLeft) to.smoothLeft = !gatherPlainLine(*to.smooth, line);
        takeTriangleLineHeights(to.heights, line, to.texts, to.notes, static_cast<std::uint64_t>(piece.lineNumber()));
      });
      if (gathering) flushCorners(*to.smooth);
    } else {
      to.phaseAfter[0] = 0, to.phaseAfter[1] = 1, to.phaseAfter[2] = 2;
      to.lines = 0;
      scanPolygonPiece(piece, to);
    }
    to.lineCount = static_cast<std::uint64_t>(piece.lineNumber());
  };
  // Each piece's notes in file order, its line numbers after those before.
  LineNotes notes;
  std::uint64_t linesBefore = 0;
  pass.failed = [&](const ScannedPiece& part) { notes.take(part.notes, 0); };
  bool smoothLeft = false;
  pass.join = [&](const LinePiece& piece, const ScannedPiece& part) {
    smoothLeft = smoothLeft || part.smoothLeft;
    notes.take(part.notes, linesBefore);
    linesBefore += part.lineCount;
    takeRange(scan.heights, part.heights);
    end = piece.offset + piece.size;
    if (!polygons) return;
    // The lines that finish the group open at the piece's start.
    const int finishing = (3 - phase) % 3;
    if (finishing == 0) scan.groupCuts.push_back(piece.offset);
    else if (part.lines >= finishing) scan.groupCuts.push_back(piece.offset + part.lineEnds[finishing - 1]);
    phase = part.phaseAfter[phase];
  };
  try {
    PassProgress progress(run.console, data);
    runPiecePass(run.workers, blocks, pass);
  } catch (...) {
    addLineNotes(run.warnings, data.name(), notes);
    throw;
  }
  addLineNotes(run.warnings, data.name(), notes);
  if (polygons) scan.groupCuts.push_back(end);
  setHeightStep(scan.heights);
  scan.smoothed = gathering && !smoothLeft;
  return scan;
}

}  // namespace morwenth
