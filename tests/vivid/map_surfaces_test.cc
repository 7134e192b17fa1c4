#include "vivid/map_surfaces.h"

#include <gtest/gtest.h>

#include "support/map_lines.h"

namespace morwenth {
namespace {

using testkit::MapLine;

// ViVid takes a number text up to the next blank, so a green or blue "-"
// that would follow a number gets a blank in front.
TEST(MapSurfaces, EachEntryAsASurfaceAndADiffuseEnd) {
  struct Case {
    MapLine line;
    const char* surface;
    const char* diffuse;
  } cases[] = {
      {{0, 0, 0, 0}, "surface {f_base  diff 0 0 0}", "diff 0 0 0}"},  // no line gives it
      {{1, 255, 128, 0}, "surface {f_base  diff 1 .5019 0}", "diff  1 .5019 0}"},
      {{2, 0, 0, 0}, "surface {f_base  diff 0 0 0}", "diff  0 0 0}"},  // like entry 0 but in the diffuse end
      {{3, -255, -510, -1}, "surface {f_base  diff-1 -2 -.004}", "diff -1 -2 -.004}"},
      {{4, 510, -255, 255}, "surface {f_base  diff 2 -1 1}", "diff  2 -1 1}"},
      {{5, -255, 255, 0}, "surface {f_base  diff-1 1 0}", "diff -1 1 0}"},
      {{255, 255, 0, 0}, "surface {f_base  diff 1 0 0}", "diff  1 0 0}"},
  };
  ColourMap map;
  for (const Case& c : cases) testkit::putLine(map, c.line);
  const MapSurfaces texts = mapSurfaces(map);
  for (const Case& c : cases) {
    EXPECT_EQ(texts.surface[c.line.entry], c.surface) << c.line.entry;
    EXPECT_EQ(texts.diffuse[c.line.entry], c.diffuse) << c.line.entry;
  }
}

}  // namespace
}  // namespace morwenth
