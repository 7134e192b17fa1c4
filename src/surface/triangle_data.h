#ifndef MORWENTH_SURFACE_TRIANGLE_DATA_H_
#define MORWENTH_SURFACE_TRIANGLE_DATA_H_

// The triangle data file: one triangle a line, nine numbers parted by single
// blanks. A line is cut into three vertex texts that read like the lines of
// a polygon data file, so both files share one vertex reader.

#include <array>
#include <cstdint>
#include <string>

#include "run/run.h"
#include "surface/polygon_data.h"

namespace morwenth {

// The three vertex texts of one line, each ended by an added blank. Kept
// between lines so that reading a file allocates nothing once warm.
struct TriangleTexts {
  std::string t1, t2, t3;
};

// Cuts a line (a blank is added to its end first) after its third, sixth and
// ninth blank. Faults when the line holds fewer than nine blank-ended fields.
void splitTriangleLine(std::string& line, TriangleTexts& texts);

// The numbers of the three corners of a line, as the vertex reader gives
// them from its three vertex texts (so with the same faults). `line` may be
// changed; `texts` is room kept between lines. `plain`, when given, is
// cleared for a line not of the usual plain shape (its texts then in `texts`).
std::array<VertexNumbers, 3> triangleLineNumbers(std::string& line, TriangleTexts& texts, bool* plain = nullptr);

// The heights (third number plus 1) of a line's corners into the range,
// unless the line is passed over; a line with a field that holds no number
// noted in `notes` at `lineNumber`. `texts` is room kept between lines.
void takeTriangleLineHeights(HeightRange& range, std::string& line, TriangleTexts& texts, LineNotes& notes,
                             std::uint64_t lineNumber);

// The same for a line of the usual shape already read into its nine
// numbers (readPlainTriangle), so a pass that wants its corners too reads
// it once.
void takePlainTriangleHeights(HeightRange& range, const std::array<double, 9>& numbers);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_TRIANGLE_DATA_H_
