// The height-field scene of the bundled example, rendered by the POV-Ray on
// this machine: what MorWenth writes must be a scene the tracer really reads.
// ctest labels: client povray

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/client_scenes.h"
#include "support/outline_mask.h"
#include "support/povray.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

const char kWaterLevel[] = "        water_level 0.0";

// Converts the bundled tree example in `dir` with `words`, the pictures named
// from that directory.
testkit::RunResult convertExample(const ScratchDir& dir, std::string_view words) {
  for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples" / "tree")) {
    if (entry.path().filename() != "RUN")
      fs::copy_file(entry.path(), dir.path() / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  testkit::RunSetup setup;
  setup.pictureDir = dir.path().string() + "/";
  return testkit::runIn(dir, words, setup);
}

// The scene with its water level moved in front of the height field's scale,
// where POV-Ray 3.x takes it.
std::vector<std::string> withWaterLevelFirst(std::vector<std::string> lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == kWaterLevel) {
      std::swap(lines[i - 1], lines[i]);
      break;
    }
  }
  return lines;
}

TEST(HeightFieldRender, PovRay37RendersTheExampleWithTheWaterLevelMoved) {
  MORWENTH_REQUIRE_POVRAY();
  ScratchDir dir;
  testkit::RunResult run = convertExample(dir, "2");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> scene = testkit::linesOf(dir.read("tree.pov"));

  // As written, for the 2.0 language: the one complaint is the water level.
  testkit::RenderResult asWritten = testkit::renderScene(dir.path(), "tree.pov", {"+MV2.0"});
  EXPECT_NE(asWritten.status, 0) << asWritten.output;
  std::regex parseError(R"(File '[^']*tree\.pov' line (\d+): Parse Error: ([^\n]*\n[^\n]*))");
  std::vector<std::smatch> errors;
  for (auto it = std::sregex_iterator(asWritten.output.begin(), asWritten.output.end(), parseError);
       it != std::sregex_iterator(); ++it)
    errors.push_back(*it);
  ASSERT_EQ(errors.size(), 1u) << asWritten.output;
  std::size_t line = std::stoul(errors[0][1].str());
  ASSERT_TRUE(line >= 1 && line <= scene.size()) << asWritten.output;
  EXPECT_EQ(scene[line - 1], kWaterLevel) << asWritten.output;
  EXPECT_NE(errors[0][2].str().find("water_level"), std::string::npos) << asWritten.output;

  dir.write("tree-moved.pov", testkit::crlf(withWaterLevelFirst(scene)));
  testkit::RenderResult moved = testkit::renderScene(dir.path(), "tree-moved.pov", {"+MV2.0"});
  EXPECT_EQ(moved.status, 0) << moved.output;
  EXPECT_TRUE(moved.imageWritten) << moved.output;
}

TEST(HeightFieldRender, PovRay37RendersThePov37SceneAsItIsWithoutAWarning) {
  MORWENTH_REQUIRE_POVRAY();
  ScratchDir dir;
  testkit::RunResult run = convertExample(dir, "2 -pov37");
  ASSERT_EQ(run.status, 0) << run.err;
  testkit::RenderResult rendered = testkit::renderScene(dir.path(), "tree.pov");
  EXPECT_EQ(rendered.status, 0) << rendered.output;
  EXPECT_TRUE(rendered.imageWritten) << rendered.output;
  EXPECT_FALSE(testkit::hasParseWarning(rendered.output)) << rendered.output;
}

// The viewer's camera of the example must show the whole tree both as the
// height field and as its own polygon data, which stands about twice as high.
TEST(HeightFieldRender, TheExampleCameraShowsTheWholeTreeOnEveryPovRayRoad) {
  MORWENTH_REQUIRE_POVRAY();
  for (const char* words : {"2 -pov37", "2 -mesh"}) {
    SCOPED_TRACE(std::string("tree: morwenth ") + words);
    ScratchDir dir;
    testkit::RunResult run = convertExample(dir, words);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string messages;
    const testkit::Outline seen =
        testkit::povrayOutline(dir.path(), "tree.pov", testkit::kClientWidth, testkit::kClientHeight, {}, &messages);
    ASSERT_FALSE(seen.empty()) << messages;
    testkit::expectInView(seen);
  }
}

}  // namespace
}  // namespace morwenth
