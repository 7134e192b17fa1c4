#ifndef MORWENTH_VIEWER_COLOUR_MAP_H_
#define MORWENTH_VIEWER_COLOUR_MAP_H_

// The colour-height map: 255 lines of red, green and blue numbers, read into
// the colours they stand for. Each target makes its own texts of them once a
// run, so its writers only pick an entry by index.

#include <array>
#include <string>
#include <string_view>

#include "run/run.h"

namespace morwenth {

struct ColourMap {
  static constexpr int kEntries = 256;
  // Red, green and blue as display values from 0 to 1, each cut to four
  // decimals as the tracers' texts print it (componentValue); entry 0 and an
  // unread map are black.
  std::array<std::array<float, 3>, kEntries> rgb{};
};

// Every entry of a map as one target writes it, made by that target from
// the map's values.
using MapTexts = std::array<std::string, ColourMap::kEntries>;

// Reads the map as typed (run.options.mapPath), with the map failure end armed; it stays
// armed after the return until the caller arms its own. Writes its console
// line, which names the tracer the map is read for (the traditional roads
// have always said ViVid, whichever tracer they write for).
ColourMap readColourMap(Run& run, std::string_view tracer = "ViVid v2.0");

// Drops every blank not directly preceded by another character.
std::string collapseBlanks(std::string_view text);

// The component text of one map number: the string form of the number times
// 1/255, through the double string form and back, cut to four decimals.
std::string componentText(double mapNumber);
// The value componentText writes.
float componentValue(double mapNumber);

}  // namespace morwenth

#endif  // MORWENTH_VIEWER_COLOUR_MAP_H_
