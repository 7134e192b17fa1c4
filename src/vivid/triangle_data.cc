/*
 * Reads triangle data, nine numbers on a line, in two steps. splitTriangleLine cuts a line into
 * three vertex texts, and scanTriangleHeights uses those to find the range of heights in a first
 * pass over the file.
 */
#include "vivid/triangle_data.h"

#include <string_view>

#include "common/number_text.h"
#include "common/text_file.h"

namespace morwenth {

namespace {

void takeText(std::string& text, std::string_view piece) {
  text.assign(piece);
  text.push_back(' ');
}

}  // namespace

void splitTriangleLine(std::string& line, TriangleTexts& texts) {
  // The added blank gives the ninth number an end to be found by; it stays in the caller's line.
  line.push_back(' ');
  const std::string_view l(line);
  long blanks[10] = {};
  // A search that finds nothing gives 0, so the next one starts again at
  // column 1; the order test below catches every such wrap.
  for (int k = 1; k <= 9; ++k) blanks[k] = findText(blanks[k - 1] + 1, l, " ");
  const long p3 = blanks[3], p6 = blanks[6], p9 = blanks[9];
  // With eight numbers the ninth search finds nothing, so p9 is 0, less than p6, and the line
  // faults.
  if (p3 == 0 || p6 < p3 || p9 < p6) fault("a triangle line without nine numbers: " + line);
  takeText(texts.t1, leftPart(l, p3));
  takeText(texts.t2, field(l, p3, p6 - p3));
  takeText(texts.t3, field(l, p6, p9 - p6));
}

HeightRange scanTriangleHeights(Run& run, const std::string& dataFileName) {
  TextReader data = startHeightScan(run, dataFileName);
  HeightRange range;
  std::string line;
  TriangleTexts texts;
  while (!data.atEnd()) {
    data.readLine(line);
    if (isPassedOver(line)) continue;
    splitTriangleLine(line, texts);
    // The third component is the height, taken with 1 added: -0.25 counts as 0.75.
    for (const std::string* text : {&texts.t1, &texts.t2, &texts.t3})
      takeHeight(range, single(parseVertexText(*text).c + 1));
  }
  setHeightStep(range);
  return range;
}

}  // namespace morwenth
