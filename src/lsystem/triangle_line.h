#ifndef MORWENTH_LSYSTEM_TRIANGLE_LINE_H_
#define MORWENTH_LSYSTEM_TRIANGLE_LINE_H_

// One leaf of the generator (a "triangle" with three corners between "<" and
// ">", a finish and a colour) as a ViVid polygon or a POV-Ray triangle.

#include <string_view>

#include "lsystem/line_context.h"
#include "text/text_file.h"

namespace morwenth {

// What a leaf line says, as the translations work it out.
struct LeafValues {
  Point3 corner[3];               // POV-Ray's axes, each cut to four decimals
  std::string_view colourName;    // "col_4" and what follows it up to its "}"
  const char* surfaceName = nullptr;  // the finish word the line names; null: none
  int mapIndex = -1;              // under radial colouring, the colour-map entry
};

// Takes one line apart; faults as translateTriangleLine does.
LeafValues leafValues(const LineContext& context, std::string_view line);

// Appends the text of one line for the target in force. The generator names
// the leaf finish only where it changes, so the surface name found here is
// kept in the context for the lines that follow. The line is taken apart
// before anything is written (or the surface name changed): a corner without
// its "<" or ">", one that yields fewer than three numbers, one longer than
// 100 characters, or a missing colour faults and leaves no text behind.
void translateTriangleLine(LineContext& context, std::string_view line, TextWriter& out);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_TRIANGLE_LINE_H_
