#ifndef MORWENTH_TESTS_SUPPORT_MAP_LINES_H_
#define MORWENTH_TESTS_SUPPORT_MAP_LINES_H_

// Colour maps made in place from the numbers of their lines, for the tests
// of what a target writes of a map without a map file to read.

#include "viewer/colour_map.h"

namespace morwenth::testkit {

// One map line's numbers and the entry they give.
struct MapLine {
  int entry;
  double red, green, blue;
};

// Sets the line's entry as the map's reading leaves it, each component cut
// to four decimals.
inline void putLine(ColourMap& map, const MapLine& l) {
  map.rgb[l.entry] = {componentValue(l.red), componentValue(l.green), componentValue(l.blue)};
}

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_MAP_LINES_H_
