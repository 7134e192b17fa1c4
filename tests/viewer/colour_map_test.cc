#include "viewer/colour_map.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::ScratchDir;

TEST(ColourMap, ComponentTextsAreCutToFourDecimalsTowardMinusInfinity) {
  struct Case {
    double mapNumber;
    const char* text;
  } cases[] = {
      {0, " 0"},     {1, " .0039"},  {51, " .2"},    {127, " .498"}, {128, " .5019"},
      {254, " .996"}, {255, " 1"},   {510, " 2"},    {-255, "-1"},
      {-1, "-.004"},  // -0.0039215... cut down, not toward zero
      {10, " .0392"}, {20, " .0784"}, {30, " .1176"},
  };
  for (const Case& c : cases) EXPECT_EQ(componentText(c.mapNumber), c.text) << c.mapNumber;
}

TEST(ColourMap, CollapsingKeepsOneBlankAfterEachWordAndNoLeadingBlank) {
  struct Case {
    const char* line;
    const char* collapsed;
  } cases[] = {
      {"  10   20 30 ", "10 20 30 "},
      {"", ""},
      {"    ", ""},
      {"a\t  b", "a\t b"},  // a tab is a character like any other
      {"\t 1", "\t 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(collapseBlanks(c.line), c.collapsed) << c.line;
}

// A map whose line i (from 1) is "i 0 0", with `overrides` in place of the
// first lines.
std::string mapText(int lines, std::initializer_list<std::string> overrides = {}) {
  std::vector<std::string> text;
  for (const std::string& line : overrides) text.push_back(line);
  for (int i = static_cast<int>(text.size()) + 1; i <= lines; ++i) text.push_back(std::to_string(i) + " 0 0");
  return crlf(text);
}

struct MapRun {
  ScratchDir dir;
  Console console = Console::transcript(std::nullopt, true);
  morwenth::Run run{dir.path(), console, testkit::testClock()};
  explicit MapRun(bool pov) {
    run.options.mapFileName = "x.map";
    run.options.povTarget = pov;
  }
};

const char kReading[] = "\n\n{14}Reading and converting ({12}x.map{14}) for use with ViVid v2.0\n";

TEST(ColourMap, EntriesForBothTargetsComeFromTheFirst255Lines) {
  // Line 256 would fault if it were read; line 1 is entry 1, not entry 0.
  std::string text = mapText(255, {"255 128 0", "  10   20 30", "", "1 2 3 4", "   ", "0 0 0"}) + "255\r\n";

  MapRun pov(true);
  pov.dir.write("x.map", text);
  ColourMap map = readColourMap(pov.run);
  EXPECT_EQ(map.surfaceText[0], "pigment { color red 0 green 0 blue 0 }");
  EXPECT_EQ(map.surfaceText[1], "pigment { color red 1 green .5019 blue 0}");
  EXPECT_EQ(map.surfaceText[2], "pigment { color red .0392 green .0784 blue .1176}");
  EXPECT_EQ(map.surfaceText[3], "pigment { color red 0 green 0 blue 0}");
  EXPECT_EQ(map.surfaceText[4], "pigment { color red .0039 green .0078 blue .0117}");
  EXPECT_EQ(map.surfaceText[5], "pigment { color red 0 green 0 blue 0}");
  EXPECT_EQ(map.surfaceText[255], "pigment { color red 1 green 0 blue 0}");
  for (const std::string& entry : map.diffuseText) EXPECT_EQ(entry, "");
  EXPECT_EQ(pov.console.out(), std::string(kReading));
  EXPECT_EQ(pov.run.armed, FailureEnd::mapFile);  // until the caller arms its own

  MapRun vivid(false);
  vivid.dir.write("x.map", text);
  map = readColourMap(vivid.run);
  EXPECT_EQ(map.surfaceText[0], "surface {f_base  diff 0 0 0}");
  EXPECT_EQ(map.diffuseText[0], "diff 0 0 0}");
  EXPECT_EQ(map.surfaceText[1], "surface {f_base  diff 1 .5019 0}");
  EXPECT_EQ(map.diffuseText[1], "diff  1 .5019 0}");
  EXPECT_EQ(map.surfaceText[6], "surface {f_base  diff 0 0 0}");  // like entry 0 ...
  EXPECT_EQ(map.diffuseText[6], "diff  0 0 0}");                  // ... but not here
  EXPECT_EQ(map.diffuseText[255], "diff  1 0 0}");
  EXPECT_EQ(vivid.console.out(), std::string(kReading));
}

// Numbers outside 0 to 255 are used as they are. ViVid takes a number text
// up to the next blank, so there a "-" that would follow a number gets a
// blank in front; POV-Ray reads "red-1" as it should.
TEST(ColourMap, NegativeComponentsStandApartInViVidTexts) {
  const std::string text = mapText(255, {"-255 -510 -1", "510 -255 255", "-255 255 0"});
  MapRun pov(true);
  pov.dir.write("x.map", text);
  ColourMap povMap = readColourMap(pov.run);
  MapRun vivid(false);
  vivid.dir.write("x.map", text);
  ColourMap vividMap = readColourMap(vivid.run);
  struct Case {
    int entry;
    const char* pov;
    const char* surface;
    const char* diffuse;
  } cases[] = {
      {1, "pigment { color red-1 green-2 blue-.004}", "surface {f_base  diff-1 -2 -.004}", "diff -1 -2 -.004}"},
      {2, "pigment { color red 2 green-1 blue 1}", "surface {f_base  diff 2 -1 1}", "diff  2 -1 1}"},
      {3, "pigment { color red-1 green 1 blue 0}", "surface {f_base  diff-1 1 0}", "diff -1 1 0}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(povMap.surfaceText[c.entry], c.pov) << c.entry;
    EXPECT_EQ(vividMap.surfaceText[c.entry], c.surface) << c.entry;
    EXPECT_EQ(vividMap.diffuseText[c.entry], c.diffuse) << c.entry;
  }
}

TEST(ColourMap, FaultsOfTheMapFile) {
  const std::string longest = "1 2 3 " + std::string(93, 'x');  // 99 characters
  struct Case {
    const char* what;
    std::optional<std::string> text;  // nullopt: no map file
    bool fails;
  } cases[] = {
      {"no file", std::nullopt, true},
      {"254 lines", mapText(254), true},
      {"one number", mapText(255, {"1 1 1", "255"}), true},
      {"two numbers", mapText(255, {"10 20"}), true},
      {"100 characters", mapText(255, {longest + "x"}), true},
      {"99 characters", mapText(255, {longest}), false},
      {"a number too large", mapText(255, {"1e41 0 0"}), true},
  };
  for (const Case& c : cases) {
    MapRun map(true);
    if (c.text) map.dir.write("x.map", *c.text);
    if (c.fails) {
      EXPECT_THROW(readColourMap(map.run), Fault) << c.what;
      EXPECT_EQ(map.run.armed, FailureEnd::mapFile) << c.what;
      // The heading comes once the file is open, so a missing file shows nothing.
      EXPECT_EQ(map.console.out(), c.text ? kReading : "") << c.what;
    } else {
      EXPECT_NO_THROW(readColourMap(map.run)) << c.what;
    }
  }
}

}  // namespace
}  // namespace morwenth
