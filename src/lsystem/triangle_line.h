#ifndef MORWENTH_LSYSTEM_TRIANGLE_LINE_H_
#define MORWENTH_LSYSTEM_TRIANGLE_LINE_H_

// One leaf of the generator (a "triangle" with three corners between "<" and
// ">", a finish and a colour) taken apart into the values every target draws
// it from.

#include <string>
#include <string_view>

#include "lsystem/line_context.h"

namespace morwenth {

// What a leaf line says, as the translations work it out.
struct LeafValues {
  Point3 corner[3];                   // POV-Ray's axes, each cut to four decimals
  std::string_view colourName;        // "col_4" and what follows it up to its "}"
  const char* surfaceName = nullptr;  // the finish word the line names; null: none
  int mapIndex = -1;                  // under radial colouring, the colour-map entry
  std::string remark;                 // on the first number that holds no number; empty: none
};

// Takes one line apart: a corner without its "<" or ">", one that yields
// fewer than three numbers, one longer than 100 characters, or a missing
// colour faults.
LeafValues leafValues(const LineContext& context, std::string_view line);

// leafValues for a target that writes the lines in order. The generator
// names the leaf finish only where it changes, so the surface name found
// here is kept in the context for the lines that follow (and the line's
// remark for the pass to note); a line that faults leaves it as it was.
LeafValues readLeafLine(LineContext& context, std::string_view line);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_TRIANGLE_LINE_H_
