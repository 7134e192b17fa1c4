#include "scene/scene_banner.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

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
  run.runDate = "12-20-2026";
  run.runTime = "11:00:00";
  run.options.mapFileName = std::string(mapFileName);
  TextWriter out(dir.path(), "scene");
  writeSceneBanner(out, run, variant, sceneFileName, "tree.ray", withMapLine);
  out.commit();
  return dir.read("scene");
}

const std::vector<std::string> kPovBanner = {
    "/*",
    "                   __tree.pov__ ",
    "                (written for POV v2.0)",
    "",
    "        This POV file was made by MORWENTH v3.0",
    "     Lviewer-info.txt to POV-scene file converter.",
    "        Written by the MorWenth developers.",
    "        Report problems as the MorWenth README says.",
    "        MorWenth converter version 3.0, 2026.",
    "",
    "(        created on: 12-20-2026, 11:00:00)",
    "(        with      : tree.ray)",
    "*/",
    "",
    "",
};

TEST(SceneBanner, PovBannerLineByLine) {
  EXPECT_EQ(bannerOf(BannerVariant::pov, "tree.pov", "", false), testkit::crlf(kPovBanner));
}

// The variants differ in the title, the target, the maker and the converter
// lines only.
TEST(SceneBanner, VariantsDifferInTheirFourOwnLines) {
  struct Case {
    BannerVariant variant;
    const char* sceneFileName;
    const char* title;
    const char* target;
    const char* maker;
    const char* converter;
  } cases[] = {
      {BannerVariant::povInclude, "ignored.pov", "                   __nodewick__ ",
       "                (written for POV v2.0)", "        This POV file was made by MORWENTH v3.0",
       "     Lviewer-info.txt to POV-scene file converter."},
      {BannerVariant::vivid, "tree.v", "                  __tree.v__ ", "                (written for ViVid)",
       "       This ViVid file was made by MORWENTH v3.0", "       Lviewer-info.txt to scene file converter."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = kPovBanner;
    expected[1] = c.title;
    expected[2] = c.target;
    expected[4] = c.maker;
    expected[5] = c.converter;
    EXPECT_EQ(bannerOf(c.variant, c.sceneFileName, "", false), testkit::crlf(expected)) << c.title;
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
    std::vector<std::string> expected = kPovBanner;
    expected[1] = "                  __tree.v__ ";
    expected[2] = "                (written for ViVid)";
    expected[4] = "       This ViVid file was made by MORWENTH v3.0";
    expected[5] = "       Lviewer-info.txt to scene file converter.";
    if (c.mapLineWritten) expected.insert(expected.begin() + 12, mapLine);
    EXPECT_EQ(bannerOf(BannerVariant::vivid, "tree.v", c.mapFileName, c.withMapLine), testkit::crlf(expected))
        << c.withMapLine << " " << c.mapFileName;
  }
}

}  // namespace
}  // namespace morwenth
