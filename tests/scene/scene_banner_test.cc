/*
 * Writes a scene banner through writeSceneBanner into a scratch directory, reads the file back and
 * compares it whole with the text bannerLines builds, joined by crlf. One test goes through the
 * variants with no map line; the other keeps to the ViVid variant and changes only the map name
 * and the flag that asks for its line.
 */
#include "scene/scene_banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "placing/output_file.h"
#include "support/banner_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// The banner as a file holds it, for a run whose clock gave the date and time
// below.
std::string bannerOf(BannerVariant variant, std::string_view sceneFileName, std::string_view mapFileName,
                     bool withMapLine) {
  ScratchDir dir;
  Console console = Console::transcript();
  morwenth::Run run(dir.path(), console, testkit::testClock());
  // These two values must match the "created on" line spelled out in bannerLines, or every
  // comparison here fails.
  run.runDate = "12-20-2026";
  run.runTime = "11:00:00";
  run.options.mapFileName = std::string(mapFileName);
  TextWriter out = openOutputWriter(dir.path(), "scene");
  writeSceneBanner(out, run, variant, sceneFileName, "tree.ray", withMapLine);
  out.complete();
  return dir.read("scene");
}

using testkit::Banner;
using testkit::bannerLines;

// Each variant as the kit's copy has it: the title, the target, the maker
// and the converter lines are its own.
TEST(SceneBanner, EachVariantLineByLine) {
  // The include's row passes "ignored.pov" while its expected title is the fixed nodewick one, so
  // a banner that used the name would fail.
  struct Case {
    BannerVariant variant;
    const char* sceneFileName;
    Banner expected;
  } cases[] = {
      {BannerVariant::pov, "tree.pov", Banner::pov},
      {BannerVariant::povMesh, "tree.pov", Banner::pov37},
      {BannerVariant::povInclude, "ignored.pov", Banner::nodewick},
      {BannerVariant::vivid, "tree.v", Banner::vivid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bannerOf(c.variant, c.sceneFileName, "", false),
              testkit::crlf(bannerLines(c.expected, c.sceneFileName, "tree.ray")))
        << c.sceneFileName;
  }
}

TEST(SceneBanner, TheMapLineOnlyWhereAskedForAndAMapIsNamed) {
  const std::string mapLine = "(        with      : x.map)";
  struct Case {
    bool withMapLine;
    const char* mapFileName;
    bool mapLineWritten;
  } cases[] = {
      {true, "x.map", true},
      {true, "", false},
      {false, "x.map", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = bannerLines(Banner::vivid, "tree.v", "tree.ray");
    if (c.mapLineWritten) expected.insert(expected.begin() + 12, mapLine);
    EXPECT_EQ(bannerOf(BannerVariant::vivid, "tree.v", c.mapFileName, c.withMapLine), testkit::crlf(expected))
        << c.withMapLine << " " << c.mapFileName;
  }
}

}  // namespace
}  // namespace morwenth
