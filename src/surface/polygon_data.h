#ifndef MORWENTH_SURFACE_POLYGON_DATA_H_
#define MORWENTH_SURFACE_POLYGON_DATA_H_

// The polygon data file shared by the POV-Ray height-field road and the ViVid
// patch road: the vertex line grammar and the first pass that measures the
// heights.

#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"
#include "text/data_line.h"
#include "text/number_text.h"
#include "text/progress.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// The raw numbers of a vertex line, before the vertex transform.
struct VertexNumbers {
  double a = 0, b = 0, c = 0;
};

// Reads a vertex line: three numbers, the first from column 1, the others
// after one or two blanks, the third ended by a blank. Faults when a blank is
// missing. `plain`, when given, tells whether the text was of the usual
// plain shape (whose fields are numbers, surely).
VertexNumbers parseVertexText(std::string_view text, bool* plain = nullptr);

// " (its numbers are separated by tabs; ...)" for a line whose numbers are
// parted by tabs, which the grammar reads as blanks inside one number, so
// the cause of its fault says why it found too few; empty for any other.
std::string tabPartedNote(std::string_view line);

// The remark on the first field of a vertex text that holds no number;
// empty when all three do.
std::string vertexTextRemark(std::string_view text);

// True for the lines the data files let stand between triangles.
inline bool isPassedOver(std::string_view line) { return line.empty() || line.find('{') != std::string_view::npos; }

// The height range from the first pass; it always reaches down to 0.
struct HeightRange {
  float heightMin = 0;
  float heightMax = 0;
  float heightStep = 0;           // (max - min) times the single nearest to 1/255
  std::uint64_t triangles = 0;    // met by the pass (vertex lines / 3 for polygon data)
  std::uint64_t vertexLines = 0;  // polygon data: the vertex lines met so far
  std::uint64_t bracedLines = 0;  // triangle data: "{" lines, passed over here, split by the later passes
};

// Takes one vertex height into the range.
inline void takeHeight(HeightRange& range, float h) {
  if (h < range.heightMin) range.heightMin = h;
  if (h > range.heightMax) range.heightMax = h;
}

// A vertex line's height into the range (and the line counted), unless the
// line is passed over; a line with a field that holds no number noted in
// `notes` at `lineNumber`.
inline void takeVertexLineHeight(HeightRange& range, std::string_view line, LineNotes& notes,
                                 std::uint64_t lineNumber) {
  if (isPassedOver(line)) return;
  ++range.vertexLines;
  // The usual shape read for its height alone.
  if (double c; readPlainVertexHeight(line, c)) return takeHeight(range, single(c + 1));
  bool plain = true;
  takeHeight(range, single(parseVertexText(line, &plain).c + 1));
  if (!plain) {
    std::string remark = vertexTextRemark(line);
    if (!remark.empty()) notes.note(lineNumber, std::move(remark));
  }
}

// The range and counts of a part of the file into those of what came
// before it.
inline void takeRange(HeightRange& range, const HeightRange& part) {
  takeHeight(range, part.heightMin);
  takeHeight(range, part.heightMax);
  range.triangles += part.triangles;
  range.vertexLines += part.vertexLines;
  range.bracedLines += part.bracedLines;
}

// heightStep from the range, once every height has been taken; on polygon
// data also the triangles from the vertex lines counted.
void setHeightStep(HeightRange& range);

// Opens the data file named on line 17 of info.txt; a missing one faults
// naming that line and where its field starts, since a name field written
// a column off names another file ("errain.raw: not found (...)").
TextReader openDataFile(Run& run, const std::string& dataFileName);

// Starts the first pass over a data file: its console line, the data-file
// failure end armed (naming this file; it stays armed), the file opened.
TextReader startHeightScan(Run& run, const std::string& dataFileName);

// Every line `data` has left, each given to `take(line)`; a fault is placed
// at the reader's line (a worker's reader over a piece counts from where its
// piece starts).
template <class Take>
void scanDataLines(TextReader& data, Take&& take) {
  try {
    std::string line;
    while (!data.atEnd()) {
      data.readLine(line);
      take(line);
    }
  } catch (const Fault& f) {
    rethrowPlaced(f, data.name(), data.lineNumber());
  }
}

// A remark when the data file's triangles are not as many as info.txt's
// "Polygons" line says (a file cut short, or one of another object).
void noteTriangleCount(Run& run, const ViewerInfo& info, std::uint64_t triangles);

// The console line that opens a first pass: "Reading (name).........".
void writeReadingLine(Run& run, const std::string& dataFileName);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_POLYGON_DATA_H_
