#include "surface/data_pieces.h"

#include <array>
#include <memory>

#include "surface/data_triangles.h"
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
  // Gathering the corners' shares too: what it has put aside, and whether a
  // line stopped it.
  PieceCorners corners;
  CornerForm form = CornerForm::cut;  // the corners as the road writes them
  bool gatherStopped = false;
  std::string lineCopy;  // an unusual line as the triangles' pass reads it
  TriangleTexts gatherTexts;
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

// One triangle line of a piece that gathers the corners: its heights and
// its corners' shares, the usual shape read once for both.
void takeGatheredLine(ScannedPiece& to, std::string& line, std::uint64_t lineNumber) {
  if (!to.gatherStopped && !line.empty()) {
    if (std::array<double, 9> n; readPlainTriangle(line, n)) {
      takePlainTriangleHeights(to.heights, n);
      gatherCorners(to.corners, writtenCorners(plainLineTriangle(n), to.form));
      return;
    }
    to.lineCopy = line;
    try {
      gatherCorners(to.corners, writtenCorners(lineTriangle(to.lineCopy, to.gatherTexts), to.form));
    } catch (const Fault&) {
      to.gatherStopped = true;
    }
  }
  takeTriangleLineHeights(to.heights, line, to.texts, to.notes, lineNumber);
}

}  // namespace

DataScan scanDataHeights(Run& run, const std::string& dataFileName, TriangleSource source, StreamedNormals* normals,
                         CornerForm form) {
  const bool polygons = source == TriangleSource::polygonData;
  const bool gathering = normals != nullptr && !polygons;
  DataScan scan;
  scan.gathered = gathering;
  TextReader data = startHeightScan(run, dataFileName);
  LineBlocks blocks(data, run.workers.pieceBytes);
  int phase = 0;  // at the start of the piece being joined
  std::uint64_t end = 0;
  PiecePass<ScannedPiece> pass;
  pass.fileName = data.name();
  pass.make = [form] {
    auto piece = std::make_unique<ScannedPiece>();
    piece->form = form;
    return piece;
  };
  pass.convert = [polygons, gathering](TextReader& piece, ScannedPiece& to) {
    to.heights = {};
    to.notes = {};
    if (gathering) {
      clearPiece(to.corners);
      to.gatherStopped = false;
      scanDataLines(piece, [&](std::string& line) {
        takeGatheredLine(to, line, static_cast<std::uint64_t>(piece.lineNumber()));
      });
    } else if (!polygons) {
      scanDataLines(piece, [&](std::string& line) {
        takeTriangleLineHeights(to.heights, line, to.texts, to.notes, static_cast<std::uint64_t>(piece.lineNumber()));
      });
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
  pass.join = [&](const LinePiece& piece, ScannedPiece& part) {
    notes.take(part.notes, linesBefore);
    linesBefore += part.lineCount;
    takeRange(scan.heights, part.heights);
    end = piece.offset + piece.size;
    if (scan.gathered) {
      scan.gathered = !part.gatherStopped;
      try {
        if (scan.gathered) notePiece(*normals, piece.offset, part.corners);
      } catch (const Fault&) {
        scan.gathered = false;
      }
    }
    if (!polygons) return;
    // The lines that finish the group open at the piece's start.
    const int finishing = (3 - phase) % 3;
    if (finishing == 0)
      scan.groupCuts.push_back(piece.offset);
    else if (part.lines >= finishing)
      scan.groupCuts.push_back(piece.offset + part.lineEnds[finishing - 1]);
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
  // A file without a single triangle would make an empty scene. Every line
  // of it that the later passes read (a polygon file's line that starts a
  // group, a triangle file's "{" line) gives a triangle or their fault.
  const HeightRange& h = scan.heights;
  if ((polygons ? h.vertexLines : h.triangles + h.bracedLines) == 0)
    refuseNothingToConvert(run, data.name(), polygons ? "no polygon" : "no triangle", linesBefore);
  return scan;
}

}  // namespace morwenth
