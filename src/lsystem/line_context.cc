/*
 * Holds the small steps the line translations share, from cutting out a colour's name to settling
 * its index.
 */
#include "lsystem/line_context.h"

#include "text/number_text.h"

namespace morwenth {

std::string_view colourNameOf(std::string_view line) {
  long c = findText(line, "col_");
  long r = findText(c, line, "}");
  return field(line, c, r - c);
}

int limitColourIndex(const RunOptions& options, float i, float j) {
  if (j > i) i = j;
  if (i > 255) i = 255;
  if (i < 0) i = 1;
  int index = static_cast<int>(i);
  // Reversing comes after the limits: 300 becomes 255 and then 0, while -4 becomes 1 and then 254.
  if (options.reversedColours) index = 255 - index;
  return index;
}

std::string_view mapColourText(const LineContext& context, int index) {
  if (context.mapTexts == nullptr) return {};
  return (*context.mapTexts)[static_cast<std::size_t>(index)];
}

float numberBetween(std::string_view line, long from, long to, std::string& remark) {
  // Both columns are included, so 5 to 7 takes three characters.
  return single(numberFieldValue(field(line, from, to - from + 1), remark));
}

}  // namespace morwenth
