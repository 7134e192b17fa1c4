// The mesh scenes of the bundled surfaces through a real POV-Ray, as they
// are: no switch, no parse warning, and the object where the viewer showed
// it, in the middle of the picture.
// ctest labels: client povray

#include <gtest/gtest.h>

#include <string>

#include "support/povray.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

struct Coverage {
  double share = 0;                 // of the pixels that differ from the black background
  double centreX = 0, centreY = 0;  // their mean place, 0 to 1 across and down
};

Coverage coverageOf(const testkit::Picture& p) {
  Coverage c;
  long count = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
      if (p.rgb[i] > 2 || p.rgb[i + 1] > 2 || p.rgb[i + 2] > 2) {
        ++count;
        c.centreX += x + 0.5;
        c.centreY += y + 0.5;
      }
    }
  }
  if (count == 0) return c;
  c.share = static_cast<double>(count) / (p.width * p.height);
  c.centreX /= count * static_cast<double>(p.width);
  c.centreY /= count * static_cast<double>(p.height);
  return c;
}

TEST(MeshRender, TheSurfacesRenderInViewWithoutAWarning) {
  MORWENTH_REQUIRE_POVRAY();
  struct Case {
    const char* example;
    const char* words;
  } cases[] = {
      {"surface-ray", "2 -mesh"},
      {"surface-ray", "hills.map 2 -mesh -smooth"},
      {"surface-ray", "pov-csc hills.map -mesh metal"},
      {"surface-raw", "2 -mesh -smooth"},
      {"surface-raw", "-crc hills.map 2 -mesh"},
      {"surface-raw", "-cac hills.map 2 -mesh -smooth metal -pov37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": morwenth " + c.words);
    testkit::ScratchDir dir;
    testkit::copyExample(dir, c.example);
    const testkit::RunResult run = testkit::runIn(dir, c.words);
    ASSERT_EQ(run.status, 0) << run.err;
    const testkit::RenderResult render = testkit::renderPicture(dir.path(), "hills.pov");
    EXPECT_EQ(render.status, 0) << render.output;
    EXPECT_FALSE(testkit::hasParseWarning(render.output)) << render.output;
    ASSERT_EQ(render.picture.width, 80) << render.output;
    const Coverage seen = coverageOf(render.picture);
    EXPECT_GE(seen.share, 0.05);
    EXPECT_LE(seen.share, 0.90);
    EXPECT_GE(seen.centreX, 1.0 / 3);
    EXPECT_LE(seen.centreX, 2.0 / 3);
    EXPECT_GE(seen.centreY, 1.0 / 3);
    EXPECT_LE(seen.centreY, 2.0 / 3);
  }
}

}  // namespace
}  // namespace morwenth
