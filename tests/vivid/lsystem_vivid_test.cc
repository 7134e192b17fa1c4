/*
 * Runs the ViVid conversion from input files to finished scene in scratch directories, and
 * compares exit status, console text and the files left behind with exact expectations. One small
 * tree supplies the inputs through writeInputs; sceneLines, vividObjects and echoOf build what a
 * run on it has to give. The tests then vary the words of the run, a camera field, a generator
 * line or the presence of a file. vividProblemsIn reads the resulting directory as a further check
 * beside the compared texts.
 */
#include "vivid/lsystem_vivid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/banner_lines.h"
#include "support/scratch.h"
#include "support/vivid_reader.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::InfoFixture;
using testkit::linesOf;
using testkit::runIn;
using testkit::RunResult;
using testkit::ScratchDir;

// Opens the error text even when info.txt itself is in order: a missing output.inc or an
// untranslatable generator line gives it too, with the cause on the line after. A missing colour
// map has its own message.
const std::string kInfoFailure = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";

InfoFixture treeInfo() {
  InfoFixture f;
  // The closing parenthesis is in the field but not in the name: the outputs are tree.v and
  // tree.vo.
  f.dataField = "tree.vol)";
  f.nameField = "tree.vol)";
  f.from = "-1.2345 7.3 3)";  // cut to -1.235; the second light at 7.3 + 0.73
  f.line10 = "1";
  f.line26 = "2";  // angle 25
  return f;
}

// A branch at distance 4 of the extent's 5 and two leaves: one with its own
// finish word, one that inherits it. A comment and a closing brace are
// dropped.
const std::vector<std::string> kGeneratorLines = {
    "// branches and leaves",
    "object { l_base finish { t_base } pigment { col_2 } scale <0.5, 2, 0.5> rotate <0, 0, 30> "
    "rotate <10, 45, 0> translate <1, 0, 0> }",
    "triangle { <0, 1, 0>, <3, 1, 0>, <0, 1, 3> finish { t_leaf } pigment { col_4 } }",
    "triangle { <-3, -1, 1>, <-4, -1, 0>, <-2, -1, -1> pigment { col_5 } }",
    "}",
};

// Map line k is "k 0 255", so an entry shows its index in its red text.
std::string indexMap() {
  std::string map;
  // Entry 0 gets no line. Components are written as shares of 255: entry 204 has red 204 / 255 =
  // .8, while green 0 and blue 255 give the "0 1" that ends the mapped colours.
  for (int k = 1; k <= 255; ++k) map += std::to_string(k) + " 0 255\r\n";
  return map;
}

// x.map is written even for runs that don't use it. Tests that need a file changed or absent
// overwrite or remove it afterwards.
void writeInputs(const ScratchDir& dir, const InfoFixture& info = treeInfo()) {
  dir.write("info.txt", testkit::infoText(info));
  dir.write("output.inc", crlf(kGeneratorLines));
  dir.write("x.map", indexMap());
}

std::vector<std::string> sceneLines(bool colourDefinitions) {
  std::vector<std::string> lines = testkit::bannerLines(testkit::Banner::vivid, "tree.v", "tree.vol",
                                                        {
                                                            "#include color.vc",
                                                            "",
                                                            " studio {",
                                                            "         from   -1.235  7.3  3 ",
                                                            "         at      0  0  0 ",
                                                            "         up      0  0  57.295 ",
                                                            "         angle   25 ",
                                                            "         res      640 480",
                                                            "         antialias adaptive ",
                                                            "         aspect   1.3333",
                                                            "         ambient  .05 .05 .05",
                                                            "         depth    3",
                                                            "}",
                                                            "",
                                                        });
  // Without a map the objects name their colours, so the scene must define them. With one, the
  // surfaces carry numbers and this block is left out.
  if (colourDefinitions) {
    lines.insert(lines.end(), {
                                  "#define col_0  0.8 0.498039 0.196078",
                                  "#define col_1  0.5 0.5 0.5",
                                  "#define col_2  1.0 0 0",
                                  "#define col_3  1.0 1.0 0",
                                  "#define col_4  0.2 0.7 0.1",
                                  "#define col_5  0 1.0 1.0",
                                  "#define col_6  0 0 1.0",
                                  "#define col_7  1.0 0 1.0",
                                  "#define col_8  0.439216 0.858824 0.576471",
                                  "#define col_9  1.0 0.498039 0.0",
                                  "#define col_10 0.258824 0.258824 0.435294",
                                  "#define col_11 0.6 0.196078 0.8",
                                  "#define col_12 0.439216 0.576471 0.858824",
                                  "#define col_13 0.556863 0.137255 0.137255",
                                  "#define col_14 0.858824 0.858824 0.439216",
                                  "#define col_15 0.623529 0.623529 0.372549",
                              });
  }
  // Needed with or without a map, since the objects name t_base and l_leaf either way. The first
  // light takes only y and z from the camera, the second its x as well. The last digit of 8.030001
  // is float rounding of 7.3 + 0.73.
  lines.insert(lines.end(), {
                                "",
                                "",
                                "#define t_base ambient  .1 .1 .1  specular .1 .1 .1  shine 30 .4 .4 .4",
                                "#define l_leaf ambient  .1 .1 .1  specular .1 .1 .1  shine 30 .5 .5 .5",
                                "#define t_leaf ambient  .1 .1 .1  specular .1 .1 .1  shine 30 .4 .4 .4",
                                "",
                                "",
                                " light {",
                                "        type point",
                                "        falloff 0 ",
                                "        position  0.0  7.3  3 ",
                                "        color .9 .9 .9",
                                "}",
                                "",
                                "",
                                " light {",
                                "         type point",
                                "        falloff 0 ",
                                "        position -1.235  8.030001  3 ",
                                "        color .9 .9 .9",
                                "}",
                                "",
                                "",
                                "#include tree.vo",
                                "",
                            });
  return lines;
}

// The branch, then the two leaves, in ViVid with the surface tail given.
std::vector<std::string> vividObjects(const char* branchColour, const char* firstLeafColour,
                                      const char* secondLeafColour) {
  // Y and z change places and angles change sign: rotate <10, 45, 0> becomes -10 0 -45, and corner
  // <3, 1, 0> becomes 3 0 1. Scale <0.5, 2, 0.5> sizes the cone: radius 0.5 * 0.75 = .375, height
  // 2 * 1.5 = 3. The colour ends passed in include the closing brace.
  return {
      "transform { translate 0 0 0 rotate  0 -30  0  rotate -10  0 -45 translate  1  0  0 }",
      std::string("surface {  t_base  ") + branchColour,
      "cone { base  0 0 0  base_radius  .375 ",
      "       apex 0 0  3  apex_radius .375 }",
      "ring { center 0 0  3 normal 0 0 1 radius  .375 }",
      "ring { center 0 0 0 normal 0 0 -1 radius  .375 }",
      "transform_pop",
      std::string("surface {l_leaf ") + firstLeafColour,
      "   polygon{ points 3 vertex 0  0  1  vertex 3  0  1  vertex 0  3  1 }",
      std::string("surface {l_leaf ") + secondLeafColour,
      "   polygon{ points 3 vertex-3  1 -1  vertex-4  0 -1  vertex-2 -1 -1 }",
  };
}

std::string echoOf(const InfoFixture& info) {
  std::vector<std::string> lines = testkit::infoLines(info);
  std::string echo = "reading file......\n\n\n";
  // Index 17 is the eighteenth line; the run doesn't show the ones before it.
  for (std::size_t i = 17; i < lines.size(); ++i) echo += lines[i] + "\n";
  return echo + "\n";
}

// Comes ahead of the echo, as the map is read first. A run whose map is missing prints none of
// this.
const std::string kMapLines = "\n\nReading and converting (x.map) for use with ViVid v2.0\n";
// Printed only after info.txt and output.inc have been accepted, so a failure on either ends the
// output at the echo.
const std::string kStartLines = "Converting info.txt (tree.vol) to tree.v + tree.vo......\n(for ViVid)\n\n";

TEST(LsystemVivid, ConvertsEndToEnd) {
  // Radial colouring: the branch takes index 204 (.8), the leaves 127 (.498)
  // and 153 (.6); reversed 51, 128 and 102.
  struct Case {
    const char* words;
    bool mapRead;
    std::vector<std::string> scene;
    std::vector<std::string> objects;
  } cases[] = {
      {"vivid", false, sceneLines(true), vividObjects("diff col_2 }", "diff col_4 }", "diff col_5 }")},
      {"-crc x.map vivid", true, sceneLines(false), vividObjects("diff  .8 0 1}", "diff  .498 0 1}", "diff  .6 0 1}")},
      {"vivid-crc x.map", true, sceneLines(false), vividObjects("diff  .8 0 1}", "diff  .498 0 1}", "diff  .6 0 1}")},
      {"vivid-crcr x.map", true, sceneLines(false), vividObjects("diff  .2 0 1}", "diff  .5019 0 1}", "diff  .4 0 1}")},
      // ViVid's word beside its own colouring.
      {"vivid x.map vivid-crc", true, sceneLines(false),
       vividObjects("diff  .8 0 1}", "diff  .498 0 1}", "diff  .6 0 1}")},
  };
  for (const Case& c : cases) {
    // A new directory for each case, since files from an earlier run would upset the exact listing
    // below.
    ScratchDir dir;
    writeInputs(dir);
    RunResult result = runIn(dir, c.words);
    EXPECT_EQ(result.status, 0) << c.words;
    EXPECT_EQ(result.err,
              "warning: output.inc: 1 line read as neither a branch nor a leaf (line 5); left out of tree.vo\n")
        << c.words;
    EXPECT_EQ(result.out, (c.mapRead ? kMapLines : "") + echoOf(treeInfo()) + kStartLines + "Done!\n") << c.words;
    EXPECT_EQ(dir.read("tree.v"), crlf(c.scene)) << c.words;
    EXPECT_EQ(dir.read("tree.vo"), crlf(c.objects)) << c.words;
    // An exact listing, so a leftover temporary file fails the case just as a missing output does.
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"info.txt", "morwenth.cfg", "output.inc", "tree.v", "tree.vo", "x.map"}))
        << c.words;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.words;
  }
}

TEST(LsystemVivid, ConsoleColours) {
  ScratchDir dir;
  writeInputs(dir);
  testkit::RunSetup setup;
  setup.markColours = true;
  RunResult result = runIn(dir, "vivid", setup);
  std::string out = result.out;
  // Skips the echo. If the text is absent, find returns npos and substr throws std::out_of_range,
  // which fails the test.
  EXPECT_EQ(out.substr(out.find("Converting")),
            "Converting info.txt ({12}tree.vol{14}) to {12}tree.v + tree.vo{14}......\n"
            "{25}(for ViVid)\n{15}\nDone!\n");
}

// The tenth is taken of the camera's y with its sign: 10 gives 11, -10 goes down to -11, and 0
// stays 0.
TEST(LsystemVivid, TheSecondLightIsRaisedByATenth) {
  struct Case {
    const char* from;
    const char* first;
    const char* second;
  } cases[] = {
      {"1 10 3)", "        position  0.0  10  3 ", "        position  1  11  3 "},
      {"1 -10 3)", "        position  0.0 -10  3 ", "        position  1 -11  3 "},
      {"5 0 -2)", "        position  0.0  0 -2 ", "        position  5  0 -2 "},
  };
  for (const Case& c : cases) {
    InfoFixture info = treeInfo();
    info.from = c.from;
    ScratchDir dir;
    writeInputs(dir, info);
    ASSERT_EQ(runIn(dir, "vivid").status, 0) << c.from;
    std::vector<std::string> positions;
    for (const std::string& line : linesOf(dir.read("tree.v"))) {
      // Collects the lights in file order; comparing the whole vector also checks that there are
      // exactly two.
      if (line.starts_with("        position")) positions.push_back(line);
    }
    EXPECT_EQ(positions, (std::vector<std::string>{c.first, c.second})) << c.from;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.from;
  }
}

TEST(LsystemVivid, OnlyThePresenceOfTheTwoTextsCounts) {
  ScratchDir dir;
  writeInputs(dir);
  dir.write("output.inc",
            crlf({
                // Both texts, "triangle" inside a longer word: a leaf, then a branch.
                "object { l_base finish {t_base} col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> "
                "translate <0, 0, 0> } // triangles",
                "Triangle { <0 0 0> <1 0 0> <0 1 0> col_1}",  // other case: dropped
                "L_base finish {t_base} col_1}",              // dropped
            }));
  ASSERT_EQ(runIn(dir, "vivid").status, 0);
  // One line yields both objects, leaf first. The leaf takes the first three bracketed groups as
  // corners, here the scale and the two rotations, hence its two equal vertices. The branch has
  // unit scale, which gives radius .75 and height 1.5.
  EXPECT_EQ(dir.read("tree.vo"),
            crlf({
                "surface {t_base diff col_1}",
                "   polygon{ points 3 vertex 1  1  1  vertex 0  0  0  vertex 0  0  0 }",
                "transform { translate 0 0 0 rotate  0  0  0  rotate  0  0  0 translate  0  0  0 }",
                "surface { t_base diff col_1}",
                "cone { base  0 0 0  base_radius  .75 ",
                "       apex 0 0  1.5  apex_radius .75 }",
                "ring { center 0 0  1.5 normal 0 0 1 radius  .75 }",
                "ring { center 0 0 0 normal 0 0 -1 radius  .75 }",
                "transform_pop",
            }));
  // The generator's corners come through as they are, a leaf of no area too.
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "tree.vo:2: a polygon whose vertices all lie on one line\n");
}

// In these cases the run stops before an output file appears. Standard output shows how far it
// got: nothing without the map, the echo once info.txt has been read.
TEST(LsystemVivid, FailureEnds) {
  InfoFixture flat = treeInfo();
  flat.line26 = "0";
  struct Case {
    const char* what;
    const char* words;
    InfoFixture info;
    bool generatorFile;
    bool mapFile;
    std::string out;
    std::string err;
  } cases[] = {
      {"no output.inc", "vivid", treeInfo(), false, true, echoOf(treeInfo()), kInfoFailure + "output.inc: not found\n"},
      {"a zero view width", "vivid", flat, true, true, echoOf(flat),
       kInfoFailure + "info.txt line 26: the value is 0, and the camera is worked out by dividing by it (the field "
                      "starts at column 14)\n"},
      {"no colour map", "-crc x.map vivid", treeInfo(), true, false, "",
       "x.map not found, or incomplete ...>> exiting\nx.map: not found\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    writeInputs(dir, c.info);
    // Filled in name order, because the comparison with dir.names() is element by element.
    std::vector<std::string> inputs = {"info.txt", "morwenth.cfg"};
    if (c.generatorFile) inputs.push_back("output.inc");
    if (!c.generatorFile) std::filesystem::remove(dir.path() / "output.inc");
    if (c.mapFile) inputs.push_back("x.map");
    if (!c.mapFile) std::filesystem::remove(dir.path() / "x.map");
    RunResult result = runIn(dir, c.words);
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(dir.names(), inputs) << c.what;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.what;
  }
}

TEST(LsystemVivid, ALineThatCannotBeTranslatedEndsTheRunAndLeavesNoObjectFile) {
  ScratchDir dir;
  writeInputs(dir);
  std::vector<std::string> lines = kGeneratorLines;
  lines.insert(lines.begin() + 3, "object { l_base pigment { col_2 } scale <1, 1, 1> rotate <0, 0, 0> }");
  dir.write("output.inc", crlf(lines));
  // Different from anything a run writes, so a replaced scene would show.
  dir.write("tree.v", "// an earlier scene\r\n");
  RunResult result = runIn(dir, "vivid");
  EXPECT_EQ(result.status, 1);
  // The start lines are there but "Done!" is not: the failure comes during translation, after the
  // inputs were accepted.
  EXPECT_EQ(result.out, echoOf(treeInfo()) + kStartLines);
  EXPECT_EQ(result.err, kInfoFailure + "output.inc line 4: column below 1\n");
  // Complete before the objects began, yet never put in place without them.
  EXPECT_EQ(dir.read("tree.v"), "// an earlier scene\r\n");
  // Neither tree.vo nor a temporary file may remain from the objects ahead of the bad line.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "output.inc", "tree.v", "x.map"}));
  // No scene names an object file that was never written.
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
}

}  // namespace
}  // namespace morwenth
