#include "pov/map_pigments.h"

#include <gtest/gtest.h>

#include "support/map_lines.h"

namespace morwenth {
namespace {

using testkit::MapLine;

// Each entry's digits as the map's reading leaves them: components cut to
// four decimals, a blank for the sign of a positive one, none before "-"
// (POV-Ray reads "red-1" as it should).
TEST(MapPigments, EachEntryAsAPigment) {
  struct Case {
    MapLine line;
    const char* pigment;
  } cases[] = {
      {{0, 0, 0, 0}, "pigment { color red 0 green 0 blue 0 }"},  // no line gives it: its own spacing
      {{1, 255, 128, 0}, "pigment { color red 1 green .5019 blue 0}"},
      {{2, 10, 20, 30}, "pigment { color red .0392 green .0784 blue .1176}"},
      {{3, 0, 0, 0}, "pigment { color red 0 green 0 blue 0}"},
      {{4, 1, 2, 3}, "pigment { color red .0039 green .0078 blue .0117}"},
      {{5, -255, -510, -1}, "pigment { color red-1 green-2 blue-.004}"},
      {{6, 510, -255, 255}, "pigment { color red 2 green-1 blue 1}"},
      {{255, -255, 255, 0}, "pigment { color red-1 green 1 blue 0}"},
  };
  ColourMap map;
  for (const Case& c : cases) testkit::putLine(map, c.line);
  const MapTexts pigments = mapPigments(map);
  for (const Case& c : cases) EXPECT_EQ(pigments[c.line.entry], c.pigment) << c.line.entry;
  EXPECT_EQ(pigments[254], "pigment { color red 0 green 0 blue 0}");  // an entry left black
}

}  // namespace
}  // namespace morwenth
