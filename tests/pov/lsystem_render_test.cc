// The L-system scenes through a real POV-Ray: each form the generator leaves,
// with and without a colour map and radial colouring, and with colour files
// missing or empty. POV-Ray 2.0 scenes need the tracer's 2.0 mode (their
// declarations have no ";"); -pov37 scenes must render without it, and
// without a single parse warning.
// ctest labels: client povray

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/povray.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

struct RenderCase {
  const char* words;
  std::vector<std::string> removed = {};  // generator files taken away first
  std::vector<std::string> emptied = {};  // generator files left without lines
};

// Converts a copy of the bundled example `example` for each case and renders
// the scene it wrote.
void renderEach(const char* example, const std::vector<RenderCase>& cases) {
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(std::string(example) + ": morwenth " + c.words);
    ScratchDir dir;
    testkit::copyExample(dir, example);
    for (const std::string& name : c.removed) std::filesystem::remove(dir.path() / name);
    for (const std::string& name : c.emptied) dir.write(name, "");
    testkit::RunResult run = testkit::runIn(dir, c.words);
    ASSERT_EQ(run.status, 0) << run.err;
    bool pov37 = std::string(c.words).find("-pov37") != std::string::npos;
    testkit::RenderResult render = testkit::renderScene(
        dir.path(), "nodewick.pov", pov37 ? std::vector<std::string>{} : std::vector<std::string>{"+MV2.0"});
    EXPECT_EQ(render.status, 0) << render.output;
    EXPECT_TRUE(render.imageWritten) << render.output;
    if (pov37) {
      EXPECT_FALSE(testkit::hasParseWarning(render.output)) << render.output;
    }
  }
}

TEST(LsystemRender, SingleIncludeScenesRender) {
  MORWENTH_REQUIRE_POVRAY();
  renderEach("lsystem-pov-inc", {
                                    {"2"},
                                    {"2 leaves.map"},
                                    {"pov-crc leaves.map"},
                                    {"pov-crcr leaves.map"},
                                    {"pov-crc"},  // radial without a map: the objects get no pigment
                                    {"pov-csc"},
                                    {"2 -pov37"},
                                    {"pov-crc leaves.map -pov37"},
                                });
}

TEST(LsystemRender, ColourFileScenesRender) {
  MORWENTH_REQUIRE_POVRAY();
  renderEach(
      "lsystem-pov-blobs",
      {
          {"2"},
          {"2 leaves.map"},
          {"pov-crc leaves.map"},
          {"2", {"output3.inc", "output5.inc"}},
          {"2", {"output7.inc"}},
          {"2",
           {"output1.inc", "output2.inc", "output3.inc", "output4.inc", "output5.inc", "output6.inc", "output7.inc"}},
          {"2", {}, {"output0.inc", "output4.inc", "output7.inc"}},
          {"2 -pov37"},
          {"2 -pov37", {"output7.inc"}, {"output0.inc"}},
      });
}

// The bundled ViVid example's bush through the POV-Ray road: its viewer
// info serves both tracers.
TEST(LsystemRender, TheViVidExampleRendersInPovRayToo) {
  MORWENTH_REQUIRE_POVRAY();
  renderEach("lsystem-vivid", {{"2"}, {"pov-crc leaves.map"}});
}

TEST(LsystemRender, ObjectFileScenesRender) {
  MORWENTH_REQUIRE_POVRAY();
  renderEach("lsystem-pov-object", {
                                       {"2"},
                                       {"pov-crc"},
                                       {"2 -pov37"},
                                   });
}

}  // namespace
}  // namespace morwenth
