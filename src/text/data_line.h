#ifndef MORWENTH_TEXT_DATA_LINE_H_
#define MORWENTH_TEXT_DATA_LINE_H_

// The data files hold millions of lines of plain decimals such as
// "-12.345678 3.5 0.25 ". Cutting and reading those by the general column
// and number rules costs more than the rest of a conversion together, so the
// usual shape of a vertex text gets a direct road here that gives the very
// same numbers; anything unusual is left to the general rules.

#include <array>
#include <string_view>

namespace morwenth {

// The three numbers of a vertex text of the usual shape: an optional blank,
// then three plain decimals (sign, digits, point, digits) each followed by
// exactly one blank, the third by at least one. For such a text the column
// rules find every number in its own piece, and each piece reads as the
// nearest double to its decimal. False, with nothing set, for any other
// text, also for digits beyond the exact range of a double.
bool readPlainVertex(std::string_view text, double& a, double& b, double& c);

// The nine numbers of a triangle line of the usual shape: nine plain
// decimals from column 1, parted by single blanks, the ninth ending the line
// or followed by a blank. Cut after its ninth blank (one added at its end),
// such a line gives three vertex texts of the usual shape holding these
// numbers in order. False, with nothing set, for any other line.
bool readPlainTriangle(std::string_view line, std::array<double, 9>& numbers);

// The same readings for a first pass that needs only the heights: true for
// exactly the texts the readers above take, with the third number of a
// vertex text, or the third, sixth and ninth of a triangle line, as they
// give them; the others are read for their shape alone.
bool readPlainVertexHeight(std::string_view text, double& c);
bool readPlainTriangleHeights(std::string_view line, std::array<double, 3>& heights);

}  // namespace morwenth

#endif  // MORWENTH_TEXT_DATA_LINE_H_
