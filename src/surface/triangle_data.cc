#include "surface/triangle_data.h"

#include <string_view>

#include "text/data_line.h"
#include "text/number_text.h"
#include "text/text_file.h"

namespace morwenth {

namespace {

// The blank-parted pieces of a line that are not empty.
long numbersIn(std::string_view line) {
  long count = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) ++count;
  }
  return count;
}

void takeHeights(HeightRange& range, const std::array<double, 3>& heights) {
  for (const double c : heights) takeHeight(range, single(c + 1));
  ++range.triangles;
}

void takeText(std::string& text, std::string_view piece) {
  text.assign(piece);
  text.push_back(' ');
}

}  // namespace

void splitTriangleLine(std::string& line, TriangleTexts& texts) {
  line.push_back(' ');
  // Each blank is searched for from the column after the one before; a
  // search that finds nothing gives 0 and the next starts again at column 1.
  // Every such wrap leaves the ninth, sixth or third blank before the one it
  // should follow, so the line splits exactly when it holds nine blanks, at
  // the first nine.
  long blanks[10] = {};
  int found = 0;
  for (std::size_t i = 0; i < line.size() && found < 9; ++i) {
    if (line[i] == ' ') blanks[++found] = static_cast<long>(i) + 1;
  }
  if (found < 9) {
    line.pop_back();
    const long numbers = numbersIn(line);
    fault(std::to_string(numbers) + (numbers == 1 ? " number" : " numbers") + " where a triangle needs 9" +
          tabPartedNote(line));
  }
  const std::string_view l(line);
  const long p3 = blanks[3], p6 = blanks[6], p9 = blanks[9];
  takeText(texts.t1, leftPart(l, p3));
  takeText(texts.t2, field(l, p3, p6 - p3));
  takeText(texts.t3, field(l, p6, p9 - p6));
}

std::array<VertexNumbers, 3> triangleLineNumbers(std::string& line, TriangleTexts& texts, bool* plain) {
  std::array<VertexNumbers, 3> corners;
  std::array<double, 9> n;
  if (readPlainTriangle(line, n)) {
    corners = {VertexNumbers{n[0], n[1], n[2]}, VertexNumbers{n[3], n[4], n[5]}, VertexNumbers{n[6], n[7], n[8]}};
    return corners;
  }
  if (plain != nullptr) *plain = false;
  splitTriangleLine(line, texts);
  corners = {parseVertexText(texts.t1), parseVertexText(texts.t2), parseVertexText(texts.t3)};
  return corners;
}

void takeTriangleLineHeights(HeightRange& range, std::string& line, TriangleTexts& texts, LineNotes& notes,
                             std::uint64_t lineNumber) {
  if (isPassedOver(line)) {
    if (!line.empty()) ++range.bracedLines;
    return;
  }
  // The usual shape read for its heights alone.
  if (std::array<double, 3> heights; readPlainTriangleHeights(line, heights)) {
    takeHeights(range, heights);
    return;
  }
  bool plain = true;
  for (const VertexNumbers& corner : triangleLineNumbers(line, texts, &plain)) takeHeight(range, single(corner.c + 1));
  if (!plain) {
    for (const std::string* t : {&texts.t1, &texts.t2, &texts.t3}) {
      std::string remark = vertexTextRemark(*t);
      if (remark.empty()) continue;
      notes.note(lineNumber, std::move(remark));
      break;
    }
  }
  ++range.triangles;
}

void takePlainTriangleHeights(HeightRange& range, const std::array<double, 9>& numbers) {
  takeHeights(range, {numbers[2], numbers[5], numbers[8]});
}

}  // namespace morwenth
