#include "viewer/colour_map.h"

#include <gtest/gtest.h>

#include <array>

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
      {0, " 0"},      {1, " .0039"},  {51, " .2"},    {127, " .498"}, {128, " .5019"}, {254, " .996"},
      {255, " 1"},    {510, " 2"},    {-255, "-1"},   {-1, "-.004"},  // -0.0039215... cut down, not toward zero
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
  MapRun() { run.options.mapFileName = run.options.mapPath = "x.map"; }
};

const char kReading[] = "\n\n{14}Reading and converting ({12}x.map{14}) for use with ViVid v2.0\n";

using Colour = std::array<float, 3>;

// The colour a map line of these three numbers gives.
Colour colourOf(double red, double green, double blue) {
  return {componentValue(red), componentValue(green), componentValue(blue)};
}

TEST(ColourMap, EntriesComeFromTheFirst255Lines) {
  // Line 256 would fault if it were read; line 1 is entry 1, not entry 0.
  MapRun read;
  read.dir.write("x.map", mapText(255, {"255 128 0", "  10   20 30", "", "1 2 3 4", "   ", "0 0 0"}) + "255\r\n");
  const ColourMap map = readColourMap(read.run);
  struct Case {
    int entry;
    Colour colour;
  } cases[] = {
      {0, {0, 0, 0}},  // no line gives it
      {1, {1, componentValue(128), 0}},
      {2, colourOf(10, 20, 30)},  // blanks collapsed
      {3, {0, 0, 0}},             // an empty line is black
      {4, colourOf(1, 2, 3)},     // a fourth number passed over
      {5, {0, 0, 0}},             // blanks alone too
      {6, {0, 0, 0}},
      {7, colourOf(7, 0, 0)},
      {255, {1, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(map.rgb[c.entry], c.colour) << c.entry;
  EXPECT_EQ(read.console.out(), std::string(kReading));
  EXPECT_EQ(read.run.armed, FailureEnd::mapFile);  // until the caller arms its own
}

// Numbers outside 0 to 255 are used as they are.
TEST(ColourMap, ComponentsOutside0To255AreKept) {
  MapRun read;
  read.dir.write("x.map", mapText(255, {"-255 -510 -1", "510 -255 255"}));
  const ColourMap map = readColourMap(read.run);
  EXPECT_EQ(map.rgb[1], (Colour{-1, -2, componentValue(-1)}));
  EXPECT_EQ(map.rgb[2], (Colour{2, -1, 1}));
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
    MapRun map;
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
