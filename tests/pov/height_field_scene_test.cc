/*
 * Runs the converter with the word 2 on a small hand-checked info.txt and tree.ray, then compares
 * tree.pov, the console text, the exit status and the directory listing. Each test starts from
 * handChecked(), changes a field or two where it needs to, and goes through convert(), which
 * writes info.txt itself; the data file has to be in place before that call. The expected console
 * text is built from the same fixture that is written to disk, so both follow a changed field. The
 * later tests look at runs that fail and at what they leave on disk.
 */
#include "pov/height_field_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/banner_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::InfoFixture;
using testkit::RunSetup;
using testkit::ScratchDir;

// Heading on the error stream for a fault in info.txt, a bad object name included. The tests join
// heading and detail into one exact string, so a cause reported under the wrong heading fails.
const std::string kInfoFailure = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";
// Heading for faults met once the data file is wanted, up to a number that can not be written into
// the scene.
const std::string kDataFailure = "Can not find tree.ray       >> exiting\n";

// Two triangles whose heights (the third number plus one) run from 0 to 6.
const std::string kTreeRay = crlf({
    "{ two triangles }",
    "1.5 2 -1 ",
    "0 0 4 ",
    "1  2  4.5 ",
    "",
    "2 -3 5 ",
    "-1 1 0 ",
    "0 0 0 ",
});

// The camera looks from (1, -4, 10) at (0.5, -1.25, 2), up (0.25, -0.5, 1),
// with a width ratio of 3 / 2.
InfoFixture handChecked() {
  // The third number is the height and becomes POV-Ray's second: from (1, -4, 10) is written as <
  // 1 , 10 ,-4 >. The extents give 2 - -2 = 4 and 3 - -3 = 6, the outer two numbers of the scale,
  // and their minima -2 and -3 return in the translate line.
  InfoFixture f;
  f.line10 = "2";
  f.line26 = "3";
  f.extentMin = "-2 -3 -1)";
  f.extentMax = "2 3 9)";
  f.from = "1 -4 10)";
  f.at = "0.5 -1.25 2)";
  f.up = "0.25 -0.5 1)";
  return f;
}

// tree.pov of the hand-checked fixture, with the pictures in c:\graphics\fractint\.
const std::vector<std::string> kTreePov =
    testkit::bannerLines(testkit::Banner::pov, "tree.pov", "tree.ray",
                         {
                             "# include \"colors.inc\"",
                             "# include \"textures.inc\"",
                             "camera {",
                             " location  < 1 , 10 ,-4 >",
                             " direction <0.0 , 0.0 , 2.85 >",
                             " up        <0 , 1 , 0>",
                             " sky       < .25 , 1 ,-.5 >",
                             " right     <1.3333333 , 0.0  , 0.0>",
                             " look_at   < .5 , 2 ,-1.25 >",
                             "}",
                             "",
                             "",
                             "",
                             "//****** Import gif/pot file *********",
                             "",
                             "object {",
                             "        height_field { pot \"c:\\graphics\\fractint\\tree.pot\"",
                             "        scale < 4 , 3.5 , 6 >",
                             "        water_level 0.0",
                             "        }",
                             "       texture {",
                             "       pigment { image_map { gif \"c:\\graphics\\fractint\\tree.gif\" } }",
                             "       rotate < 90.0 , 0.0 , 0.0 > ",
                             "       scale < 4 , 3.5 , 6 >",
                             "//  texture {",
                             "//  pigment { color Gray30 }",
                             " finish {",
                             "  ambient 0.2",
                             "  diffuse 0.8",
                             "//  phong 0.15",
                             "//  phong_size 100.0",
                             "  reflection 0.3",
                             "  specular 0.7",
                             "  roughness 0.005",
                             "     }",
                             " }",
                             "   translate <-2 , 0 ,-3 >",
                             "   scale <1.0 , 1.0 , 1.0>",
                             "}",
                             "",
                             "",
                             "object { light_source { < 0.0 ,  10 , -4  > color White }}",
                             "object { light_source { <  1 , 11 ,-4  > color Gray60 }}",
                         });
// Zero-based positions in kTreePov. The banner takes the first 15 places, so the direction, fifth
// of the scene's own lines, stands at 15 + 4 = 19. A line added to the banner moves all four.
constexpr std::size_t kDirectionLine = 19;
constexpr std::size_t kPotLine = 31;
// The water level stands at kScaleLine + 1, which the -pov37 test relies on when it swaps the two.
constexpr std::size_t kScaleLine = 32;
constexpr std::size_t kGifLine = 36;

// The console of a run that reads the fixture: the echo of the second part,
// then the first pass's line.
std::string readingText(const InfoFixture& f, int lastEchoed = 31) {
  std::vector<std::string> lines = testkit::infoLines(f);
  std::string text = "{15}reading file......\n{14}\n\n";
  for (int n = 18; n <= lastEchoed; ++n) text += lines[static_cast<std::size_t>(n - 1)] + "\n";
  if (lastEchoed == 31) text += "\n\n{14}Reading ({12}tree.ray{14}).........\n";
  return text;
}

// Printed once the data has been read: a missing or malformed data file ends the run without it,
// while a failure during writing still shows it.
const std::string kConverting =
    "Converting info.txt ({12}tree.ray{14}) to {12}tree.pov{14}......\n{29}(for POV v2.0)\n{15}\n";

// Replaces any info.txt in the directory and turns the colour marks on whatever the caller's setup
// says, since readingText() and kConverting contain marks such as {14}. The setup is a copy, so
// the caller's own stays as it was.
testkit::RunResult convert(const ScratchDir& dir, const InfoFixture& f, std::string_view words = "2",
                           RunSetup setup = {}) {
  dir.write("info.txt", testkit::infoText(f));
  setup.markColours = true;
  return testkit::runIn(dir, words, setup);
}

TEST(HeightFieldScene, WritesTheSceneOfTheTypicalRequest) {
  ScratchDir dir;
  dir.write("tree.ray", kTreeRay);
  dir.write("tree.pov", "an earlier scene\r\n");  // replaced without a word
  testkit::RunResult result = convert(dir, handChecked());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, readingText(handChecked()) + kConverting + "Done!\n");
  EXPECT_EQ(dir.read("tree.pov"), crlf(kTreePov));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "tree.pov", "tree.ray"}));
}

TEST(HeightFieldScene, Pov37StatesTheVersionAndMovesTheWaterLevelAboveTheScale) {
  ScratchDir dir;
  dir.write("tree.ray", kTreeRay);
  testkit::RunResult result = convert(dir, handChecked(), "2 -pov37");
  EXPECT_EQ(result.status, 0);
  std::string converting = kConverting;
  converting.replace(converting.find("v2.0"), 4, "v3.7");
  EXPECT_EQ(result.out, readingText(handChecked()) + converting + "Done!\n");
  std::vector<std::string> expected = kTreePov;
  // Checked before it is overwritten, so a changed banner fails here and not as a puzzling
  // difference further down.
  ASSERT_EQ(expected[2], "                (written for POV v2.0)");
  expected[2] = "                (written for POV v3.7)";
  // Swapped while kScaleLine still fits: the two lines inserted below go in above it and would
  // move the scale from 32 to 34.
  std::swap(expected[kScaleLine], expected[kScaleLine + 1]);
  EXPECT_EQ(expected[kScaleLine], "        water_level 0.0");
  // The place in front of the third line after the one that closes the banner comment; two banner
  // lines stay between.
  const auto bannerEnd = std::find(expected.begin(), expected.end(), "*/") + 3;
  expected.insert(bannerEnd, {"#version 3.7;", "global_settings { assumed_gamma 2.2 }"});
  EXPECT_EQ(dir.read("tree.pov"), crlf(expected));
}

TEST(HeightFieldScene, DirectionLengthIsTheWidthRatioTimes1_9AndNeverZero) {
  struct Case {
    const char* line10;
    const char* line26;
    const char* direction;
  } cases[] = {
      {"1", "1", " direction <0.0 , 0.0 , 1.9 >"},
      {"2", "0", " direction <0.0 , 0.0 , 1.9 >"},  // an exact 0 is replaced
      {"4", "1", " direction <0.0 , 0.0 , .475 >"},
      {"-2", "3", " direction <0.0 , 0.0 ,-2.85 >"},
      {"1", "1E-30", " direction <0.0 , 0.0 , 1.9E-30 >"},  // small is not 0
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("tree.ray", kTreeRay);
    InfoFixture f = handChecked();
    f.line10 = c.line10;
    f.line26 = c.line26;
    ASSERT_EQ(convert(dir, f).status, 0) << c.line10 << " " << c.line26;
    EXPECT_EQ(testkit::linesOf(dir.read("tree.pov"))[kDirectionLine], c.direction);
  }
}

// The picture directory goes in front of the names exactly as stored.
TEST(HeightFieldScene, PictureNamesCarryTheDirectoryTextAsStored) {
  struct Case {
    const char* pictureDir;
    const char* pot;
    const char* gif;
  } cases[] = {
      {"", "tree.pot", "tree.gif"},
      {"/srv/pictures/", "/srv/pictures/tree.pot", "/srv/pictures/tree.gif"},
      {"/srv/pictures", "/srv/picturestree.pot", "/srv/picturestree.gif"},  // no separator is added
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("tree.ray", kTreeRay);
    RunSetup setup;
    setup.pictureDir = c.pictureDir;
    ASSERT_EQ(convert(dir, handChecked(), "2", setup).status, 0) << c.pictureDir;
    std::vector<std::string> lines = testkit::linesOf(dir.read("tree.pov"));
    // Both names share the stem of tree.ray; the .pot supplies the heights and the .gif the
    // colours of the texture.
    EXPECT_EQ(lines[kPotLine], std::string("        height_field { pot \"") + c.pot + "\"");
    EXPECT_EQ(lines[kGifLine], std::string("       pigment { image_map { gif \"") + c.gif + "\" } }");
  }
}

TEST(HeightFieldScene, FailuresEndWithTheirMessagesAndWriteNoScene) {
  InfoFixture zeroLine10 = handChecked();
  zeroLine10.line10 = "0";
  struct Case {
    const char* what;
    InfoFixture info;
    const char* treeRay;  // null: no data file
    std::string out;
    std::string err;
  } cases[] = {
      // The direction is worked out right after line 26, before the rest is echoed.
      {"zero line10Value", zeroLine10, kTreeRay.c_str(), readingText(zeroLine10, 26),
       kInfoFailure + "info.txt line 10: the value is 0, and the camera is worked out by dividing by it (the field "
                      "starts at column 14)\n"},
      {"missing data file", handChecked(), nullptr, readingText(handChecked()),
       kDataFailure + "tree.ray: not found (the object name on info.txt line 17, whose field starts at column 16)\n"},
      {"a data line without its third blank", handChecked(), "0 0 1 \r\n0 0 2\r\n1 1 1 \r\n",
       readingText(handChecked()),
       kDataFailure + "tree.ray line 2: \"0 0 2\" where a vertex needs three numbers, each ended by a blank\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // The null case leaves the file out altogether, which is not the same as writing an empty one.
    if (c.treeRay != nullptr) dir.write("tree.ray", c.treeRay);
    testkit::RunResult result = convert(dir, c.info);
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_FALSE(dir.exists("tree.pov")) << c.what;
  }
}

// A name from info.txt that would reach into another directory is refused
// before the data is read or an output made.
TEST(HeightFieldScene, AnObjectNameHoldingASlashIsRefusedBeforeTheDataIsRead) {
  // The data file does exist under sub, so the run fails for the form of the name and not for a
  // missing file.
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  dir.write("sub/tree.ray", kTreeRay);
  InfoFixture f = handChecked();
  f.nameField = "sub/tree.ray)";
  testkit::RunResult result = convert(dir, f);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n"
            "info.txt line 17: the object name \"sub/tree.ray\" is no plain file name (it holds a \"/\")\n");
  std::string reading = readingText(f);
  EXPECT_EQ(result.out, reading.substr(0, reading.find("{14}Reading")));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "sub"}));
  EXPECT_FALSE(dir.exists("sub/tree.pov"));
}

// A value too large to be written ends the run while the scene is half
// written: the earlier scene stays as it was and no temporary file is left.
TEST(HeightFieldScene, AFailureWhileWritingLeavesTheEarlierSceneAndNoTemporaryFile) {
  ScratchDir dir;
  dir.write("tree.ray", kTreeRay);
  dir.write("tree.pov", "an earlier scene\r\n");
  InfoFixture f = handChecked();
  // 3E+38 itself still fits a single, whose largest value is about 3.4E+38, so info.txt is
  // accepted and the run gets as far as writing.
  f.extentMax = "3E+38 1 1)";  // twice that is too large for a single
  testkit::RunResult result = convert(dir, f);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kDataFailure + "number too large for a single\n");
  EXPECT_EQ(result.out, readingText(f) + kConverting);  // no "Done!"
  EXPECT_EQ(dir.read("tree.pov"), "an earlier scene\r\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "tree.pov", "tree.ray"}));
}

// An output fault has a heading of its own, not the data file's end.
TEST(HeightFieldScene, ASceneNameTakenByADirectoryFailsUnderItsOwnHeading) {
  ScratchDir dir;
  dir.write("tree.ray", kTreeRay);
  // The data is good here, so the output name is the one thing that can stop the run; the last
  // check shows that the directory was not replaced.
  std::filesystem::create_directory(dir.path() / "tree.pov");
  testkit::RunResult result = convert(dir, handChecked());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Can not write tree.pov\nCan not write tree.pov: that name is taken by a directory or other non-file\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "tree.pov"));
}

}  // namespace
}  // namespace morwenth
