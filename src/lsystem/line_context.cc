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
  if (options.commandText.find("-crcr") != std::string::npos) index = 255 - index;
  return index;
}

std::string_view mapColourText(const LineContext& context, int index) {
  if (context.colours == nullptr) return {};
  const ColourMap& map = *context.colours;
  return context.options.povTarget ? map.surfaceText[index] : map.diffuseText[index];
}

void endVividSurface(TextWriter& out, const RunOptions& options, std::string_view mapText,
                     std::string_view colourName) {
  if (options.radialColouring) {
    out.put(" ");
    out.line(mapText);
  } else {
    out.put(" diff ");
    out.put(colourName);
    out.line("}");
  }
}

float numberBetween(std::string_view line, long from, long to) {
  return single(numberValue(field(line, from, to - from + 1)));
}

}  // namespace morwenth
