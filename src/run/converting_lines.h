#ifndef MORWENTH_RUN_CONVERTING_LINES_H_
#define MORWENTH_RUN_CONVERTING_LINES_H_

// The lines every conversion shows before it writes: what it turns into
// what, and the tracer it writes for in the colour of that road.

#include <string_view>

#include "base/console.h"

namespace morwenth {

// The colour of each target's tag (16 and up blink; the console shows them
// steady): light magenta for POV-Ray and glTF, light blue for ViVid.
constexpr int kPovTagColour = 16 + 13;
constexpr int kGltfTagColour = 16 + 13;
constexpr int kVividTagColour = 16 + 9;

// "Converting info.txt (DATA) to OUTPUTS......" with the names in light red
// and the rest in yellow, then `tag` (e.g. "(for POV v2.0)") in `tagColour`;
// colour 15 is left set. `emptyLineAfter` ends with one empty line.
void writeConvertingLines(Console& con, std::string_view dataFileName, std::string_view outputNames, int tagColour,
                          std::string_view tag, bool emptyLineAfter);

}  // namespace morwenth

#endif  // MORWENTH_RUN_CONVERTING_LINES_H_
