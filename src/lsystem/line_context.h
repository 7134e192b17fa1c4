#ifndef MORWENTH_LSYSTEM_LINE_CONTEXT_H_
#define MORWENTH_LSYSTEM_LINE_CONTEXT_H_

// What the translations of the generator's lines share: the run's choices,
// the extent the colour index measures against, the map entries as the
// target writes them, and the one value that lives from line to line. Every
// road that reads the generator's lines hands them over with one of these.

#include <string>
#include <string_view>

#include "run/run.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

struct LineContext {                   // what a translation reads besides its line
  const RunOptions& options;           // radialColouring, reversedColours, the target's own words
  Point3 extentMin, extentMax;         // the extent of the view the colour index measures against
  const MapTexts* mapTexts = nullptr;  // the target's texts of the map; null: no map read
  std::string surfaceName = {};        // carried from one triangle line to the next; starts empty
  // A worker reading one piece of the file cannot know the name carried
  // into it: true until a line of the piece names one (the target keeps
  // where that name belongs, to be filled in when the piece is joined).
  bool nameCarriedIn = false;
  // The remark on the first number field of the line under way that holds
  // no number ("\"nan\" is not a number; read as 0"); the pass over the
  // lines notes it against the line and clears it.
  std::string lineRemark = {};
};

// The text from "col_" up to the next "}" (that brace left out, blanks kept).
// Faults when either is missing.
std::string_view colourNameOf(std::string_view line);

// The rules both colour indexes end with: the larger of the two, at most
// 255, a negative one taken as 1 (so entry 0 only for exactly 0), then
// reversed under "-crcr".
int limitColourIndex(const RunOptions& options, float i, float j);

// The map text an index picks. A POV-Ray run may colour radially without
// naming a map; its entries are then empty.
std::string_view mapColourText(const LineContext& context, int index);

// The number value of the characters from column `from` to column `to` of
// `line`, stored as a single, the remark on them in `remark` when they hold
// no number (numberFieldValue). A piece ending before it starts faults.
float numberBetween(std::string_view line, long from, long to, std::string& remark);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_LINE_CONTEXT_H_
