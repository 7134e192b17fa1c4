#ifndef MORWENTH_COMMON_POLYGON_DATA_H_
#define MORWENTH_COMMON_POLYGON_DATA_H_

// The polygon data file shared by the POV-Ray height-field road and the ViVid
// patch road: the vertex line grammar and the first pass that measures the
// heights.

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "common/run.h"

namespace morwenth {

// The raw numbers of a vertex line, before the vertex transform.
struct VertexNumbers {
  double a = 0, b = 0, c = 0;
};

// Reads a vertex line: three numbers, the first from column 1, the others
// after one or two blanks, the third ended by a blank. Faults when a blank is
// missing.
VertexNumbers parseVertexText(std::string_view text);

// The height range from the first pass; it always reaches down to 0.
struct HeightRange {
  float heightMin = 0;
  float heightMax = 0;
  float heightStep = 0;  // (max - min) times the single nearest to 1/255
};

// Takes one vertex height into the range.
inline void takeHeight(HeightRange& range, float h) {
  if (h < range.heightMin) range.heightMin = h;
  if (h > range.heightMax) range.heightMax = h;
}

// A vertex line's height into the range, unless the line is passed over.
inline void takeVertexLineHeight(HeightRange& range, std::string_view line);

// The range of a part of the file into the range of what came before it.
inline void takeRange(HeightRange& range, const HeightRange& part) {
  takeHeight(range, part.heightMin);
  takeHeight(range, part.heightMax);
}

// heightStep from the range, once every height has been taken.
void setHeightStep(HeightRange& range);

// Starts the first pass over a data file: its console line, the data-file
// failure end armed (naming this file; it stays armed), the file opened.
TextReader startHeightScan(Run& run, const std::string& dataFileName);

// The first pass over the polygon data file: its console line, then the
// heights of every vertex line. Arms the data-file failure end (naming this
// file), which stays armed.
HeightRange scanPolygonHeights(Run& run, const std::string& dataFileName);

// The console line that opens a first pass: "Reading (name).........".
void writeReadingLine(Run& run, const std::string& dataFileName);

// True for the lines the data files let stand between triangles.
inline bool isPassedOver(std::string_view line) {
  return line.empty() || line.find('{') != std::string_view::npos;
}

inline void takeVertexLineHeight(HeightRange& range, std::string_view line) {
  if (!isPassedOver(line)) takeHeight(range, single(parseVertexText(line).c + 1));
}

}  // namespace morwenth

#endif  // MORWENTH_COMMON_POLYGON_DATA_H_
