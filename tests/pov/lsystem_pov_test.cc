/*
 * Converts an L-system generator's output to a scene, nodewick.pov, and an include file,
 * Nodewick.inc, that holds the objects as one union. A run looks for output.inc first, then for
 * the colour files output0.inc to output7.inc, and last for output.pov; the form found decides how
 * the objects are written and in what order the scene's parts stand. The tests fill a scratch
 * directory with info.txt and generator files, run the program and compare files, console and
 * listing. The expected text is joined from the constants and helpers below, so a change to one of
 * them reaches many tests.
 */
#include "pov/lsystem_pov.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/banner_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::InfoFixture;
using testkit::linesOf;
using testkit::runIn;
using testkit::RunResult;
using testkit::RunSetup;
using testkit::ScratchDir;
using Lines = std::vector<std::string>;

// A viewer info file naming a generator's volume. Line 26 / line 10 = 0.5
// gives the direction .725; the camera's third coordinate of 10 raises the
// second light to 11.
InfoFixture volInfo() {
  InfoFixture info;
  info.dataField = "tree.vol)";
  info.nameField = "tree.vol)";
  // The ratio 2 / 4 = 0.5 times 1.45 is the .725; the factor 1.9 of the height-field scene would
  // give .95 here.
  info.line10 = "4";
  info.line26 = "2";
  info.from = "1 2 10)";
  info.at = "0 0 3)";
  info.up = "0 0 1)";
  return info;
}

// Hands the directory back so that preparing and filling it can be one expression, as in
// form.write(withInfo(plain)). A second call overwrites info.txt, which the cases with a changed
// info file make use of.
ScratchDir& withInfo(ScratchDir& dir, const InfoFixture& info = volInfo()) {
  dir.write("info.txt", testkit::infoText(info));
  return dir;
}

// Joins blocks of expected lines. Both operands are standard vectors, so argument-dependent lookup
// searches only std; the operator is found because the tests stand in the same namespace. The left
// side is a copy, so the constants are not changed.
Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// All three generator forms begin with these lines. What follows differs in order from form to
// form, so the scenes are put together separately.
const Lines kBanner = testkit::bannerLines(testkit::Banner::nodewick, "", "tree.vol",
                                           {
                                               "# include \"colors.inc\"",
                                               "# include \"textures.inc\"",
                                               "# include \"shapes.inc\"",
                                               "",
                                           });

// Height and depth change places on the way from info.txt: from (1, 2, 10) becomes < 1 , 10 , 2 >,
// and the point looked at, (0, 0, 3), becomes < 0 , 3 , 0 >.
const Lines kCamera = {
    "camera {",
    " location  < 1 , 10 , 2 >",
    " direction <0.0 , 0.0 , .725 >",
    " up        <0 , 1 , 0>",
    " sky       < 0 , 1 , 0 >",
    " right     <1.3333333 , 0.0  , 0.0>",
    " look_at   < 0 , 3 , 0 >",
    "}",
};

// Uses Lsystem, which Nodewick.inc declares, so this block has to follow kIncludeLine. Its empty
// last entry makes the second light the last line but one of the scene.
const Lines kObjectAndLights = {
    "",
    "object { Lsystem }",
    "",
    "object { light_source { < 0.0 ,  10 ,  2  > color White }}",
    "object { light_source { <  1 , 11 ,  2  > color Gray60 }}",
    "",
};

// POV-Ray has to meet a colour's declaration before its use, so these lines stand in front of
// kIncludeLine wherever they are written. A component that is left out counts as 0: col_2 is plain
// red.
const Lines kColours = {
    "#declare col_0  = colour red 1.0 green 1.0 blue 1.0",
    "#declare col_1  = colour red 0.8 green 0.498039 blue 0.196078",
    "#declare col_2  = colour red 1.0",
    "#declare col_3  = colour red 1.0 green 1.0",
    "#declare col_4  = colour green 1.0",
    "#declare col_5  = colour blue 1.0 green 1.0",
    "#declare col_6  = colour blue 1.0",
    "#declare col_7  = colour red 1.0 blue 1.0",
    "#declare col_8  = colour red 0.439216 green 0.858824 blue 0.576471",
    "#declare col_9  = colour red 1.0 green 0.498039 blue 0.0",
    "#declare col_10 = colour red 0.258824 green 0.258824 blue 0.435294",
    "#declare col_11 = colour red 0.6 green 0.196078 blue 0.8",
    "#declare col_12 = colour red 0.439216 green 0.576471 blue 0.858824",
    "#declare col_13 = colour red 0.556863 green 0.137255 blue 0.137255",
    "#declare col_14 = colour red 0.858824 green 0.858824 blue 0.439216",
    "#declare col_15 = colour red 0.623529 green 0.623529 blue 0.372549",
};
// col_0 to col_7, one for each of output0.inc to output7.inc. This has to stay below kColours:
// both are filled at start-up in the order in which they are written here.
const Lines kBlobColours(kColours.begin(), kColours.begin() + 8);

const char kIncludeLine[] = "# include \"Nodewick.inc\"";

// Four lines, so the first line after the header has index 4 in the include file. The options are
// the command line's words in capitals with a blank after each: "2 x.map" is shown as "2 X.MAP ".
Lines unionHeader(const std::string& options) {
  return {"// ___Nodewick.inc___", "// v3 options used: MORWENTH " + options, "", "#declare Lsystem = union {"};
}

// What the console shows of the info file: lines 17 to 31 with the empty
// lines around them.
std::string infoEcho(const InfoFixture& info = volInfo()) {
  // Holds no colour marks, because the runs compared with it leave markColours as it is.
  Lines lines = testkit::infoLines(info);
  std::string echo = "reading file......\n\n";
  for (std::size_t i = 16; i < lines.size(); ++i) echo += lines[i] + "\n";
  return echo + "\n\n";
}

// Only the found line differs between the three forms. When a map is read, its message stands
// before this text and after the echo of info.txt.
std::string startMessages(const std::string& foundLine) {
  return foundLine + "\nConverting info.txt (tree.vol) to nodewick.pov......\n(for POV v2.0)\n\n";
}

// A map whose line i is "i 0 0", so the red of an entry tells its index.
std::string mapText(int lines = 255) {
  // Counting starts at 1, so entry 146 has red 146, which the scene shows as 146 / 255. A smaller
  // count gives a map that ends early.
  Lines text;
  for (int i = 1; i <= lines; ++i) text.push_back(std::to_string(i) + " 0 0");
  return crlf(text);
}

// This heading and the next are followed by a line with the cause; which of them appears tells the
// step that failed.
const std::string kInfoFailure = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";
const std::string kGeneratorFailure = "\n  >> File output?.* not found, exciting.... <<\n\n";
// Stands alone on the error stream, with neither of the headings above and no line of detail after
// it.
const std::string kRefusal = "Wrong output.pov format found, use -Bc or -bc instead of -b with Lparser\n";

// The x of each sphere is the number of its file, so a block in the union can be matched with the
// file it came from.
void writeColourFiles(const ScratchDir& dir, std::initializer_list<int> colours) {
  for (int colour : colours) {
    std::string n = std::to_string(colour);
    dir.write("output" + n + ".inc", crlf({"sphere { <" + n + ", 0, 0>, 1, 1 }"}));
  }
}

// A branch, a leaf, a branch whose line also says "triangle" (translated as
// both, the leaf first) and three lines naming neither in the same case.
const Lines kSingleInclude = {
    "object { l_base scale <0.5, 2, 0.5> rotate <0, 0, 30> rotate <0, 45, 0> translate <1.23456, -2.5, 3> "
    "finish { t_base } pigment { col_1 } }",
    "triangle { <1.23456, 2, -3>, <0, 1, 0>, <1, 0, 1> finish { t_leaf } pigment { col_4 } }",
    "// a comment",
    "Triangle { <0, 0, 0>, <0, 1, 0>, <1, 0, 1> finish { t_leaf } pigment { col_4 } }",
    "object { L_base scale <1, 1, 1> }",
    "object { l_base scale <0.1, 1, 0.1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0> "
    "finish { t_base } pigment { col_2 } } // triangle",
};

// Scale <0.5, 2, 0.5> gives the length 2 * 1.5 = 3, a box half-width of 0.5 * 0.75 = .375 and half
// of that, .1875, as radius. The thin branch of 0.1 gets .1 and .05, not the .075 and .0375 of the
// same products. 1.23456 is cut to 1.2345, not rounded. The source line that is both branch and
// leaf gives a triangle whose corners are its first three groups in angle brackets: the scale and
// the two rotations. The empty last entry after the closing brace belongs to this form alone.
const Lines kSingleIncludeUnion = {
    " cylinder {<0, 0, 0> , < 0,  3 , 0 > ,  .1875 ",
    "           pigment{ col_1 }",
    "           finish { ambient 0.3 diffuse 0.7 phong 1 }",
    " bounded_by { object{ box {<-.375 ,0, -.375 > , < .375 ,  3 ,  .375 >}}}",
    "           translate <0, 0, 0> rotate < 0 ,  0 ,  30 > rotate < 0 ,  45 ,  0 >",
    "           translate < 1.2345 , -2.5 ,  3 >}",
    "triangle { < 1.2345 , 2 ,-3 > , < 0 , 1 , 0 > , < 1 , 0 , 1 >",
    "           pigment { col_4 } finish { ambient 0.3 diffuse 0.7 phong 1}}",
    "triangle { < .1 , 1 , .1 > , < 0 , 0 , 0 > , < 0 , 0 , 0 >",
    "           pigment { col_2 } finish { ambient 0.3 diffuse 0.7 phong 1}}",
    " cylinder {<0, 0, 0> , < 0,  1.5 , 0 > ,  .05 ",
    "           pigment{ col_2 }",
    "           finish { ambient 0.3 diffuse 0.7 phong 1 }",
    " bounded_by { object{ box {<-.1 ,0, -.1 > , < .1 ,  1.5 ,  .1 >}}}",
    "           translate <0, 0, 0> rotate < 0 ,  0 ,  0 > rotate < 0 ,  0 ,  0 >",
    "           translate < 0 ,  0 ,  0 >}",
    "}",
    "",
};

// The camera stands before the colours and the include line here; the other two forms write the
// camera after them. The map's name goes into the comment line whether or not the colours are
// declared.
Lines singleIncludeScene(const std::string& mapName, bool declared) {
  return kBanner + Lines{"//____the Lparser Lsystem colored with " + mapName + "_______", "", ""} + kCamera +
         (declared ? kColours : Lines{}) + Lines{kIncludeLine} + kObjectAndLights;
}

TEST(LsystemPov, SingleIncludeLinesAreTranslatedIntoTheUnion) {
  ScratchDir dir;
  withInfo(dir);
  dir.write("output.inc", crlf(kSingleInclude));
  RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 0);
  // The lines of other letter case are dropped, and named; the comment is not.
  EXPECT_EQ(
      run.err,
      "warning: output.inc: 2 lines read as neither a branch nor a leaf (lines 4, 5); left out of Nodewick.inc\n");
  EXPECT_EQ(run.out, infoEcho() + startMessages("found output.inc") + "Done!\n");
  EXPECT_EQ(dir.read("nodewick.pov"), crlf(singleIncludeScene("", true)));
  EXPECT_EQ(dir.read("Nodewick.inc"), crlf(unionHeader("2 ") + kSingleIncludeUnion));
}

// With radial colouring the pigment comes from the map, or stays empty without one, so no object
// names a col_ colour and the declarations are left out. The last case shows that the colouring
// word may also stand before the 2.
TEST(LsystemPov, SingleIncludeDeclaresTheColoursUnlessColouringRadially) {
  struct Case {
    const char* words;
    bool declared;
  } cases[] = {
      {"2", true},      {"pov-csc", true},  // square colouring alone leaves the objects their col_ names
      {"2 -csc", true}, {"pov-crc", false}, {"-crc 2", false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    withInfo(dir);
    dir.write("output.inc", crlf({kSingleInclude[0]}));
    ASSERT_EQ(runIn(dir, c.words).status, 0) << c.words;
    EXPECT_EQ(dir.read("nodewick.pov"), crlf(singleIncludeScene("", c.declared))) << c.words;
  }
}

TEST(LsystemPov, RadialColouringPicksTheMapEntryOfEachObject) {
  // d = floor(0 + 0.75 + 0 + 0.75) = 1 gives i = 51; the height 0.75 + 4
  // gives j = floor(5.75 / 10 * 255) = 146, the larger; "-crcr" turns it
  // into 109.
  struct Case {
    const char* words;
    const char* pigment;
  } cases[] = {
      {"pov-crc x.map", "           pigment { color red .5725 green 0 blue 0}"},
      {"pov-crcr x.map", "           pigment { color red .4274 green 0 blue 0}"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    withInfo(dir);
    // 255 lines, the number the reader asks for; with one fewer the run fails before any object is
    // coloured.
    dir.write("x.map", mapText());
    dir.write("output.inc", crlf({"object { l_base scale <0.5, 0.5, 0.5> rotate <0, 0, 0> rotate <0, 0, 0> "
                                  "translate <0, 4, 0> finish { t_base } pigment { col_1 } }"}));
    RunResult run = runIn(dir, c.words);
    ASSERT_EQ(run.status, 0) << c.words;
    EXPECT_EQ(dir.read("nodewick.pov"), crlf(singleIncludeScene("x.map", false))) << c.words;
    // Index 5 follows the four header lines and the cylinder's first line. 146 / 255 = .57254 is
    // written as .5725; the reversed entry is 255 - 146 = 109, and 109 / 255 = .42745 is cut to
    // .4274, where rounding would give .4275.
    EXPECT_EQ(linesOf(dir.read("Nodewick.inc"))[5], c.pigment) << c.words;
  }
}

// A union without members is no scene POV-Ray takes: the run refuses it
// and writes nothing.
TEST(LsystemPov, AnEmptySingleIncludeIsRefused) {
  ScratchDir dir;
  withInfo(dir);
  dir.write("output.inc", "");
  const RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "output.inc: no branch and no leaf (the file is empty); no file written\n");
  // Neither nodewick.pov nor Nodewick.inc is in the list, not even partly written.
  EXPECT_EQ(dir.names(), (Lines{"info.txt", "morwenth.cfg", "output.inc"}));
}

// Files 2 to 6 are absent, which gives a note on the console and no failure: the status is 0 and
// the error stream empty. Each file that is found becomes a blob of its own, with the pigment that
// carries its number.
TEST(LsystemPov, ColourFilesBecomeOneBlobEachInsideTheUnion) {
  ScratchDir dir;
  withInfo(dir);
  // A block starts without an empty line unless it is colour 0's; an empty
  // line of a file keeps its indent.
  dir.write("output0.inc", crlf({"sphere { <0, 0, 0>, 1, 1 }", "", "  sphere { <0, 1, 0>, 0.5, 1 }"}));
  writeColourFiles(dir, {1, 7});
  RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, infoEcho() + startMessages("found multiple .inc output files") +
                         "Missing the file(s): output(2)(3)(4)(5)(6).inc\nDone!\n");
  EXPECT_EQ(dir.read("nodewick.pov"),
            crlf(kBanner + kBlobColours + Lines{kIncludeLine, ""} + kCamera + kObjectAndLights));
  // Copied lines are moved in by 18 blanks, with their own indent kept behind them. A block closes
  // with a brace and two empty lines, except that of colour 7: its brace is indented and the brace
  // of the union follows at once.
  const std::string blank18(18, ' ');
  EXPECT_EQ(dir.read("Nodewick.inc"), crlf(unionHeader("2 ") + Lines{
                                                                   "",
                                                                   "object {",
                                                                   "        blob {",
                                                                   "               threshold 0.5",
                                                                   "// ___output0.inc___",
                                                                   blank18 + "sphere { <0, 0, 0>, 1, 1 }",
                                                                   blank18,
                                                                   blank18 + "  sphere { <0, 1, 0>, 0.5, 1 }",
                                                                   "                sturm",
                                                                   "        }",
                                                                   "        finish { ambient 0.3 diffuse 0.7 phong 1 }",
                                                                   "  pigment { color col_0 }",
                                                                   "  translate <0.0, 0.0, 0.0>",
                                                                   "}",
                                                                   "",
                                                                   "",
                                                                   "object {",
                                                                   "        blob {",
                                                                   "               threshold 0.5",
                                                                   "// ___output1.inc___",
                                                                   blank18 + "sphere { <1, 0, 0>, 1, 1 }",
                                                                   "                sturm",
                                                                   "        }",
                                                                   "        finish { ambient 0.3 diffuse 0.7 phong 1 }",
                                                                   "  pigment { color col_1 }",
                                                                   "  translate <0.0, 0.0, 0.0>",
                                                                   "}",
                                                                   "",
                                                                   "",
                                                                   "object {",
                                                                   "        blob {",
                                                                   "               threshold 0.5",
                                                                   "// ___output7.inc___",
                                                                   blank18 + "sphere { <7, 0, 0>, 1, 1 }",
                                                                   "                sturm",
                                                                   "        }",
                                                                   "        finish { ambient 0.3 diffuse 0.7 phong 1 }",
                                                                   "  pigment { color col_7 }",
                                                                   "  translate <0.0, 0.0, 0.0>",
                                                                   "   }",
                                                                   "}",
                                                               }));
}

// How the union ends depends on colour 7. With output7.inc the last block runs straight into the
// closing brace; without it the two empty lines of the block before remain, and the console ends
// with the doubtful form of Done!, though the status is still 0. A gap in the middle, such as 3
// and 5, is listed and nothing more.
TEST(LsystemPov, MissingColourFilesAreNamedAndALastMissingOneWarns) {
  struct Case {
    // Each list holds 0: output0.inc is the colour file that the message for missing generator
    // output names. The lists' storage lasts as long as the cases array, so a Case must not be
    // kept beyond it.
    std::initializer_list<int> present;
    const char* missing;  // the console's last lines
    Lines unionEnd;       // the include file's last lines
  } cases[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7}, "Done!\n", {"  translate <0.0, 0.0, 0.0>", "   }", "}"}},
      {{0, 1, 2, 4, 6, 7}, "Missing the file(s): output(3)(5).inc\nDone!\n", {"   }", "}"}},
      // Without output7.inc the union is closed all the same, so the file parses.
      {{0, 1, 2, 3, 4, 5, 6},
       "Missing the file(s): output(7).inc\nDone!...(could be a bad job this time....)\n",
       {"  pigment { color col_6 }", "  translate <0.0, 0.0, 0.0>", "}", "", "", "}"}},
      {{0},
       "Missing the file(s): output(1)(2)(3)(4)(5)(6)(7).inc\nDone!...(could be a bad job this time....)\n",
       {"  pigment { color col_0 }", "  translate <0.0, 0.0, 0.0>", "}", "", "", "}"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    withInfo(dir);
    writeColourFiles(dir, c.present);
    RunResult run = runIn(dir, "2");
    std::string tail = c.missing;
    EXPECT_EQ(run.status, 0) << tail;
    // The sizes are unsigned, so with an output shorter than the tail the subtraction below would
    // wrap round to a huge position.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    Lines written = linesOf(dir.read("Nodewick.inc"));
    ASSERT_GE(written.size(), c.unionEnd.size());
    EXPECT_EQ(Lines(written.end() - static_cast<long>(c.unionEnd.size()), written.end()), c.unionEnd) << tail;
    // Each block keeps the number of its own file.
    Lines comments;
    for (const std::string& line : written)
      if (line.rfind("// ___output", 0) == 0) comments.push_back(line);
    Lines expected;
    for (int colour : c.present) expected.push_back("// ___output" + std::to_string(colour) + ".inc___");
    // Compares the order too, so a block numbered by position instead of by file fails: with 3
    // missing, the fourth block has to say output4.inc.
    EXPECT_EQ(comments, expected) << tail;
  }
}

// Empty is not the same as absent: 0, 4 and 7 are not listed as missing, and the run ends with the
// plain Done! although colour 7 has no block.
TEST(LsystemPov, AColourFileWithoutLinesGetsNoBlockAndIsNotMissing) {
  ScratchDir dir;
  withInfo(dir);
  writeColourFiles(dir, {1, 2, 3, 5, 6});
  for (const char* empty : {"output0.inc", "output4.inc", "output7.inc"}) dir.write(empty, "");
  RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, infoEcho() + startMessages("found multiple .inc output files") + "Done!\n");
  Lines written = linesOf(dir.read("Nodewick.inc"));
  // No empty line of colour 0 in front of the first block; the union is
  // closed without colour 7's block.
  EXPECT_EQ(Lines(written.begin(), written.begin() + 6), (unionHeader("2 ") + Lines{"object {", "        blob {"}));
  // Four header lines and the lines for object, blob and threshold come first, which puts the
  // file's comment at index 7.
  EXPECT_EQ(written[7], "// ___output1.inc___");
  EXPECT_EQ(Lines(written.end() - 4, written.end()), (Lines{"}", "", "", "}"}));
  // One object for each of the files 1, 2, 3, 5 and 6. Whole lines are compared, so the line that
  // opens the union is not counted.
  EXPECT_EQ(std::count(written.begin(), written.end(), "object {"), 5);
}

// The objects are copied and not translated, so names such as l_base and t_leaf remain in the
// union and the scene has to declare them. All sixteen colours are declared, though this source
// uses just col_1 and col_4.
TEST(LsystemPov, ObjectFileIsCopiedWithTheNamesItUsesDeclaredFirst) {
  ScratchDir dir;
  withInfo(dir);
  const Lines source = {
      "object { l_base scale <0.2, 1, 0.2> translate <0, 0, 0> finish { t_base } pigment { color col_1 } }",
      "",
      "triangle { <0, 1.5, 0>, <0.3, 1.8, 0.1>, <0.1, 2, -0.2> finish { t_leaf } pigment { color col_4 } }",
  };
  dir.write("output.pov", crlf(source));
  RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, infoEcho() + startMessages("found output.pov file") + "Done!\n");
  EXPECT_EQ(dir.read("nodewick.pov"),
            crlf(kBanner + Lines{""} + kColours +
                 Lines{"", "#declare l_base = object { sphere { <0, 0.75 0> 0.75 } }",
                       "#declare t_base = finish { ambient 0.1 diffuse 0.5 reflection 0.4 phong 1 }",
                       "#declare t_leaf = finish { ambient 0.1 diffuse 0.5 reflection 0.4 }", kIncludeLine} +
                 kCamera + Lines{"", ""} + kObjectAndLights));
  // These three lines after the four of the header put the first copied line at index 7, where
  // other tests of this form look for it. An empty source line is copied as 18 blanks.
  Lines body = {"", "// ___output.pov___", ""};
  for (const std::string& line : source) body.push_back(std::string(18, ' ') + line);
  EXPECT_EQ(dir.read("Nodewick.inc"), crlf(unionHeader("2 ") + body + Lines{"}"}));
}

// With -pov37 the scene states its language version and gamma first,
// exactly the declarations of colours, finishes and the branch object end
// with ";" (the union's own declaration spans lines and stays), and the
// branches lose the bounding boxes POV-Ray 3.7 would drop with a warning.
TEST(LsystemPov, Pov37StatesTheVersionEndsEachDeclarationAndDropsTheBoxes) {
  // One kind of generator output and the number of #declare lines its scene holds: 16 for the
  // colours, 8 for the colour files, and 16 + 3 for the object file. Those three are l_base,
  // t_base and t_leaf, the last declared even though the line written here does not use it.
  struct Form {
    const char* name;
    std::function<void(const ScratchDir&)> write;
    int declarations;
  } forms[] = {
      {"single include", [](const ScratchDir& d) { d.write("output.inc", crlf(kSingleInclude)); }, 16},
      {"colour files",
       [](const ScratchDir& d) {
         writeColourFiles(d, {0, 1, 2, 3, 4, 5, 6, 7});
       },
       8},
      {"object file", [](const ScratchDir& d) { d.write("output.pov", crlf({"object { l_base finish { t_base } }"})); },
       19},
  };
  for (const Form& form : forms) {
    // The expected files are worked out from a plain run on the same input, so only the
    // differences that -pov37 makes are spelled out below.
    ScratchDir plain, pov37;
    form.write(withInfo(plain));
    form.write(withInfo(pov37));
    RunResult plainRun = runIn(plain, "2");
    RunResult run = runIn(pov37, "2 -pov37");
    ASSERT_EQ(run.status, 0);
    std::string tagged = plainRun.out;
    tagged.replace(tagged.find("(for POV v2.0)"), 14, "(for POV v3.7)");
    EXPECT_EQ(run.out, tagged) << form.name;
    Lines expected = linesOf(plain.read("nodewick.pov"));
    ASSERT_EQ(expected[2], "                (written for POV v2.0)");
    expected[2] = "                (written for POV v3.7)";
    int declarations = 0;
    for (std::string& line : expected) {
      if (line.rfind("#declare ", 0) == 0) {
        line += ";";
        ++declarations;
      }
    }
    // Without this count, a scene that had lost declarations in both runs would still compare
    // equal.
    EXPECT_EQ(declarations, form.declarations) << form.name;
    const auto bannerEnd = std::find(expected.begin(), expected.end(), "*/") + 3;
    // Inserted last, since index 2 and the loop above work on the plain run's layout.
    expected.insert(bannerEnd, {"#version 3.7;", "global_settings { assumed_gamma 2.2 }"});
    EXPECT_EQ(pov37.read("nodewick.pov"), crlf(expected)) << form.name;
    Lines include = linesOf(plain.read("Nodewick.inc"));
    include[1] = "// v3 options used: MORWENTH 2 -POV37 ";
    for (std::string& line : include) {
      if (line == "                (written for POV v2.0)") line = "                (written for POV v3.7)";
    }
    // The single include has two such lines, one for each branch; the other forms write none, so
    // nothing is taken from them.
    std::erase_if(include, [](const std::string& line) { return line.starts_with(" bounded_by {"); });
    EXPECT_EQ(pov37.read("Nodewick.inc"), crlf(include)) << form.name;
  }
}

// The test is on the first line, from its first column and with the letter case minded, so a
// leading blank or a capital lets the file through. A line shorter than the nine characters, such
// as "compo", is no match either. The refusal comes before the found message: the console stops
// after the echo and no file is made.
TEST(LsystemPov, AnOutputPovInTheGeneratorsBlobFormIsRefused) {
  struct Case {
    const char* firstLine;
    bool refused;
  } cases[] = {
      {"component 1.0, 0.5, <0, 0, 0>", true},
      {"component", true},
      {"componentX", true},  // only the first nine characters count
      {" component 1.0, 0.5, <0, 0, 0>", false},
      {"Component 1.0, 0.5, <0, 0, 0>", false},
      {"compo", false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    withInfo(dir);
    dir.write("output.pov", crlf({c.firstLine, "sphere { <0, 0, 0>, 1 }"}));
    RunResult run = runIn(dir, "2");
    if (c.refused) {
      EXPECT_EQ(run.status, 1) << c.firstLine;
      EXPECT_EQ(run.out, infoEcho()) << c.firstLine;
      EXPECT_EQ(run.err, kRefusal) << c.firstLine;
      EXPECT_EQ(dir.names(), (Lines{"info.txt", "morwenth.cfg", "output.pov"})) << c.firstLine;
    } else {
      EXPECT_EQ(run.status, 0) << c.firstLine;
      Lines written = linesOf(dir.read("Nodewick.inc"));
      EXPECT_EQ(written[7], std::string(18, ' ') + c.firstLine);  // the first line is copied too
    }
  }
}

// All three forms are present, and output.pov is one that would be refused, so a status of 0 shows
// that output.inc settled the choice before it.
TEST(LsystemPov, TheSingleIncludeWinsOverTheOtherForms) {
  ScratchDir dir;
  withInfo(dir);
  dir.write("output.inc", crlf({kSingleInclude[1]}));
  writeColourFiles(dir, {0, 1, 2, 3, 4, 5, 6, 7});
  dir.write("output.pov", crlf({"component 1.0, 0.5, <0, 0, 0>"}));
  RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, infoEcho() + startMessages("found output.inc") + "Done!\n");
  // Index 4 is the first line after the header, and entry 6 of the expected union is the first
  // line of the leaf, the one object in this output.inc.
  EXPECT_EQ(linesOf(dir.read("Nodewick.inc"))[4], kSingleIncludeUnion[6]);
}

TEST(LsystemPov, ColourFilesWinOverTheObjectFile) {
  // output.pov would be refused if it were opened at all.
  ScratchDir dir;
  withInfo(dir);
  writeColourFiles(dir, {0});
  dir.write("output.pov", crlf({"component 1.0, 0.5, <0, 0, 0>"}));
  RunResult run = runIn(dir, "2");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("found multiple .inc output files\n"), std::string::npos);
}

// The map's message comes before the found line, so the map is read before the conversion of the
// objects is announced. A name on the command line is enough for that, even where no colouring
// word makes use of the entries.
TEST(LsystemPov, TheMapIsReadWithoutAColouringWord) {
  ScratchDir dir;
  withInfo(dir);
  dir.write("x.map", mapText());
  dir.write("output.inc", crlf(kSingleInclude));
  RunResult run = runIn(dir, "2 x.map");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, infoEcho() + "\n\nReading and converting (x.map) for use with ViVid v2.0\n" +
                         startMessages("found output.inc") + "Done!\n");
  // Named in the comment line, never in the banner; the objects keep their
  // generator colours.
  EXPECT_EQ(dir.read("nodewick.pov"), crlf(singleIncludeScene("x.map", true)));
  EXPECT_EQ(dir.read("Nodewick.inc"), crlf(unionHeader("2 X.MAP ") + kSingleIncludeUnion));
}

TEST(LsystemPov, StartMessagesInTheirColours) {
  ScratchDir dir;
  withInfo(dir);
  dir.write("x.map", mapText());
  dir.write("output.pov", crlf({"sphere { <0, 0, 0>, 1 }"}));
  RunSetup setup;
  // Each mark stands where the colour changes: {12} in front of a file name and {14} behind it,
  // back to the colour of the sentence.
  setup.markColours = true;
  RunResult run = runIn(dir, "2 x.map", setup);
  // The found-line keeps the yellow the map reading left.
  const std::string tail =
      ") for use with ViVid v2.0\nfound output.pov file\n"
      "Converting info.txt ({12}tree.vol{14}) to {12}nodewick.pov{14}......\n"
      "{29}(for POV v2.0)\n{15}\nDone!\n";
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

// Each case pairs a failing step with its heading and its detail line. leftBehind holds just what
// prepare put there, so the comparison shows that a failed run leaves neither of its two output
// files, even when the scene was finished before the fault.
TEST(LsystemPov, EachStepEndsThroughItsOwnFailureEnd) {
  const std::string mapFailure = "x.map not found, or incomplete ...>> exiting\n";
  struct Case {
    const char* what;
    const char* words;
    std::function<void(ScratchDir&)> prepare;
    std::string err;
    Lines leftBehind;  // the files besides info.txt and morwenth.cfg
  } cases[] = {
      {"no generator file",
       "2",
       [](ScratchDir&) {},
       kGeneratorFailure + "no generator output: output.inc, output0.inc and output.pov not found\n",
       {}},
      {"an empty output.pov",
       "2",
       [](ScratchDir& d) { d.write("output.pov", ""); },
       kGeneratorFailure + "output.pov: empty\n",
       {"output.pov"}},
      // A line that cannot be taken apart: the scene, complete by then, goes
      // with the unfinished include file.
      {"a branch without its parts",
       "2",
       [](ScratchDir& d) {
         // The leaf in front is translated without a fault, so the failure comes after one good
         // object, and the message has to give the bad line's own number, 2.
         d.write("output.inc", crlf({kSingleInclude[1], "object { l_base finish { t_base } }"}));
       },
       kGeneratorFailure + "output.inc line 2: column below 1\n",
       {"output.inc"}},
      {"a leaf with two corners",
       "2",
       [](ScratchDir& d) {
         // Two corners are complete; the search for the third finds no further bracket in the
         // line.
         d.write("output.inc", crlf({"triangle { <0, 0, 0>, <1, 1, 1> finish { t_leaf } col_4 }"}));
       },
       kGeneratorFailure + "output.inc line 1: a triangle corner without its < or >\n",
       {"output.inc"}},
      {"a division by zero in the colour index",
       "pov-crc",
       [](ScratchDir& d) {
         InfoFixture info = volInfo();
         // With the least height equal to the greatest, the range is 0, and the height index of
         // radial colouring divides by that range.
         info.extentMin = "-2 -3 9)";  // no height range
         withInfo(d, info);
         d.write("output.inc", crlf({kSingleInclude[0]}));
       },
       kGeneratorFailure + "output.inc line 1: division by zero\n",
       {"output.inc"}},
      {"no map",
       "2 x.map",
       [](ScratchDir& d) { writeColourFiles(d, {0}); },
       mapFailure + "x.map: not found\n",
       {"output0.inc"}},
      {"a map of 254 lines",
       "pov-crc x.map",
       [](ScratchDir& d) {
         // One line short of the 255: a map that ends early is refused as a whole, and the
         // generator's files are left as they were.
         d.write("x.map", mapText(254));
         writeColourFiles(d, {0});
       },
       mapFailure + "x.map: ends after line 254 (255 lines expected)\n",
       {"output0.inc", "x.map"}},
      {"a line 10 of 0",
       "2",
       [](ScratchDir& d) {
         InfoFixture info = volInfo();
         info.line10 = "0";
         withInfo(d, info);
         writeColourFiles(d, {0});
       },
       kInfoFailure + "info.txt line 10: the value is 0, and the camera is worked out by dividing by it (the field "
                      "starts at column 14)\n",
       {"output0.inc"}},
      // The scene is complete before the include file is created; it goes too.
      {"an include name taken by a directory",
       "2",
       [](ScratchDir& d) {
         writeColourFiles(d, {0});
         // A directory of that name can not be replaced by a file. It was there before the run and
         // is still listed afterwards, while nodewick.pov is gone.
         std::filesystem::create_directory(d.path() / "Nodewick.inc");
       },
       "Can not write Nodewick.inc\nCan not write Nodewick.inc: that name is taken by a directory or other non-file\n",
       {"Nodewick.inc", "output0.inc"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    withInfo(dir);
    // Called after withInfo(), so that a case can put its own info.txt in place of the usual one.
    c.prepare(dir);
    RunResult run = runIn(dir, c.words);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    Lines expected = c.leftBehind + Lines{"info.txt", "morwenth.cfg"};
    // names() gives a sorted list in which capitals come first, so the joined list has to be put
    // into the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected) << c.what;
  }
}

// The height written is y + y * 0.1: 10 gives 11, and -10 gives -11, so with a camera below zero
// the light moves further down. At 0 the two lights have the same height.
TEST(LsystemPov, TheSecondLightStandsATenthOfTheCameraHeightHigher) {
  struct Case {
    const char* height;  // the camera's third coordinate, POV-Ray's y
    const char* light;
  } cases[] = {
      {"10", "object { light_source { <  1 , 11 ,  2  > color Gray60 }}"},
      {"-10", "object { light_source { <  1 ,-11 ,  2  > color Gray60 }}"},
      {"0", "object { light_source { <  1 , 0 ,  2  > color Gray60 }}"},
      // The tenth is the single nearest to 0.1, not the double.
      {"0.512", "object { light_source { <  1 , .5632001 ,  2  > color Gray60 }}"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    InfoFixture info = volInfo();
    info.from = std::string("1 2 ") + c.height + ")";
    withInfo(dir, info);
    dir.write("output.pov", crlf({"sphere { <0, 0, 0>, 1 }"}));
    ASSERT_EQ(runIn(dir, "2").status, 0) << c.height;
    Lines scene = linesOf(dir.read("nodewick.pov"));
    EXPECT_EQ(scene[scene.size() - 2], c.light) << c.height;
  }
}

TEST(LsystemPov, ASecondRunReplacesBothFiles) {
  ScratchDir dir;
  withInfo(dir);
  dir.write("output.pov", crlf({"sphere { <0, 0, 0>, 1 }"}));
  ASSERT_EQ(runIn(dir, "2").status, 0);
  dir.write("output.pov", crlf({"sphere { <0, 0, 0>, 2 }"}));
  ASSERT_EQ(runIn(dir, "2").status, 0);
  // The radius 2 in place of 1 shows that the include file comes from the second run; the listing
  // below shows that no copy of the first is kept.
  EXPECT_EQ(linesOf(dir.read("Nodewick.inc"))[7], std::string(18, ' ') + "sphere { <0, 0, 0>, 2 }");
  EXPECT_EQ(dir.names(), (Lines{"Nodewick.inc", "info.txt", "morwenth.cfg", "nodewick.pov", "output.pov"}));
}

}  // namespace
}  // namespace morwenth
