#ifndef MORWENTH_LSYSTEM_LINE_CONTEXT_H_
#define MORWENTH_LSYSTEM_LINE_CONTEXT_H_

// What the translations of the generator's lines share: the run's choices,
// the extent the colour index measures against, the colour map, and the one
// value that lives from line to line. Both the ViVid and the POV-Ray road
// hand their lines over with one of these.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

struct LineContext {           // what a translation reads besides its line
  const RunOptions& options;   // povTarget, radialColouring, commandText ("-crcr")
  Point3 extentMin, extentMax; // the extent of the view the colour index measures against
  const ColourMap* colours = nullptr;  // needed under radial colouring
  std::string surfaceName = {};  // carried from one triangle line to the next; starts empty
  // A worker converting one piece of the file cannot know the name carried
  // into it: until a line of the piece names one, the places in the output
  // where that name belongs are kept, to be filled in when the piece is
  // joined to those before it.
  bool nameCarriedIn = false;
  std::vector<std::size_t> carriedNamePlaces = {};
};

// The text from "col_" up to the next "}" (that brace left out, blanks kept).
// Faults when either is missing.
std::string_view colourNameOf(std::string_view line);

// The rules both colour indexes end with: the larger of the two, at most
// 255, a negative one taken as 1 (so entry 0 only for exactly 0), then
// reversed when the command line holds "-crcr".
int limitColourIndex(const RunOptions& options, float i, float j);

// The colour-map text an index picks: the diffuse text for ViVid, the
// surface text for POV-Ray. A POV-Ray run may colour radially without naming
// a map; its entries are then empty, as an unread map's are.
std::string_view mapColourText(const LineContext& context, int index);

// Ends a ViVid surface line with its colour: the map's diffuse text (which
// carries its own brace) under radial colouring, else the generator's name.
void endVividSurface(TextWriter& out, const RunOptions& options, std::string_view mapText,
                     std::string_view colourName);

// The number value of the characters from column `from` to column `to` of
// `line`, stored as a single. A piece ending before it starts faults.
float numberBetween(std::string_view line, long from, long to);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_LINE_CONTEXT_H_
