/*
 * Runs the converter in scratch directories and compares its scene file, object file and console
 * text with literal expectations, for .ray data (one vertex per line) and .raw data (one triangle
 * per line). In each test prepare writes the inputs, runIn runs one command line there, and the
 * results are read back from the directory or the captured output. Whole scenes are put together
 * from the constants below in file order: banner, "with" lines, studio, the #define of a map run,
 * lights, surface, closing. No files pass from one run to the next, as each has its own
 * ScratchDir.
 */
#include "vivid/patches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/scratch.h"
#include "support/vivid_reader.h"
#include "viewer/colour_map.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::InfoFixture;
using testkit::linesOf;
using testkit::RunResult;
using testkit::RunSetup;
using testkit::ScratchDir;

// A directory as the viewer leaves it: info.txt naming the data file (the
// default extent: minimum -2 -3 -1, maximum 2 3 9; from 1 2 3, up 0 0 1),
// the data file, and a colour map hills.map whose line i is "i 0 255".
void prepare(const ScratchDir& dir, const std::string& dataName, const std::string& data) {
  InfoFixture info;
  info.dataField = dataName + ")";
  info.nameField = dataName + ")";
  dir.write("info.txt", testkit::infoText(info));
  dir.write(dataName, data);
  std::vector<std::string> map;
  // Counting starts at 1, so index 0 has no line in the map; surfaceOf expects black for it.
  for (int i = 1; i <= 255; ++i) map.push_back(std::to_string(i) + " 0 255");
  dir.write("hills.map", crlf(map));
}

// The map's surface line for an index.
std::string surfaceOf(int index) {
  // No blank is written after "diff" because componentText brings its own. The fixed 0 and 1 are
  // the map's 0 and 255 divided by 255.
  return index == 0 ? "surface {f_base  diff 0 0 0}" : "surface {f_base  diff" + componentText(index) + " 0 1}";
}

// What the console shows from the conversion's own first line on.
std::string conversionLines(const RunResult& r) { return r.out.substr(r.out.find("Converting info.txt (")); }

const std::vector<std::string> kBanner = {
    "/*",
    "                  __tree.v__ ",
    "                (written for ViVid)",
    "",
    "       This ViVid file was made by MORWENTH v3.0",
    "       Lviewer-info.txt to scene file converter.",
    "        Written by the MorWenth developers.",
    "        Report problems as the MorWenth README says.",
    "        MorWenth converter version 3.0, 2026.",
    "",
    "(        created on: 12-20-2026, 11:00:00)",
};

// The left operand is taken by value, so a chain of + grows a copy and the shared constants stay
// as they are. A bare braced list cannot be an operand, which is why the callers spell out
// std::vector<std::string>.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Ends before the first light, since a run with a colour map puts its #define line between the
// studio and the lights.
const std::vector<std::string> kStudioAndLights = {
    "*/",
    "",
    "",
    "#include color.vc",
    "",
    " studio {",
    "         from    1  2  3 ",
    "         at      0  0  0 ",
    "         up      0  0  57.295 ",
    "         angle   50 ",
    "         res      640 480",
    "         antialias adaptive ",
    "         aspect   1.3333",
    "         ambient  0 0 0",
    "         depth    3",
    "}",
    "",
};

// The position line of the second light also serves as a landmark in
// WhatStandsBetweenTheLightsAndTheTransform, which searches for its exact text and counts three
// lines on to get past the closing brace. A change here must be made there too.
const std::vector<std::string> kLights = {
    "",
    "",
    " light {",
    "        type point",
    "        falloff 0 ",
    "        position  0.0  2  3 ",
    "        color .6 .6 .6",
    "}",
    "",
    "",
    " light {",
    "        type point",
    "        falloff 0 ",
    "        position  1  2.2  3 ",
    "        color .6 .6 .6",
    "}",
};

// The one surface for the whole object in a run without a colour map. With a map it is left out,
// because the patches then have surface lines of their own in the object file.
const std::vector<std::string> kPlum = {
    "surface {",
    "         diff plum",
    "         specular .1 .1 .1",
    "         ambient  .1 .1 .1",
    "         shine 30 .5 .5 .5",
    "}",
};

// The two empty lines at the front belong to the closing in all scenes, so the different spacing
// after a surface has to be written out by the tests themselves.
std::vector<std::string> closing(const std::string& base) {
  return {"",
          "",
          "transform {",
          "           scale      1  1  1",
          "           rotate     0  0  0",
          "           translate  0  0  0",
          "}",
          "",
          "#include " + base + ".vo",
          "",
          "//End of " + base + ".v",
          ""};
}

// One triangle, a vertex to a line. The blank before each line end is part of the format: a third
// number that runs straight into the line end is refused, as the failure cases show.
const char kWorkedExample[] = "0 0 0 \r\n1 0 0 \r\n0 1 1 \r\n";

TEST(PolygonPatches, TheWorkedExampleEndToEnd) {
  ScratchDir dir;
  prepare(dir, "tree.ray", kWorkedExample);
  RunResult r = testkit::runIn(dir, "vivid");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // conversionLines cuts from the position that find returns. If the run stopped before its first
  // conversion line, that is npos and substr throws std::out_of_range, which fails the test.
  EXPECT_EQ(conversionLines(r),
            "Converting info.txt (tree.ray) to tree.v + tree.vo......\n"
            "(for ViVid.)\n"
            "Reading (tree.ray).........\n"
            "Smoothing......\n"
            "Total patches : 1 \n"
            "Done!\n");
  // On .ray data y changes sign and z is raised by 1, the minimum height being -1: the third
  // vertex 0 1 1 becomes 0 -1 2. The normal is the cross product of the second edge with the
  // first, taken after that change: (0, -1, 1) × (1, 0, 0) = (0, 1, 1), which has length 1.4142
  // and so gives .7071 twice.
  EXPECT_EQ(
      dir.read("tree.vo"),
      crlf({"patch { vertex  0  0  1  normal  0  .7071  .7071 ", "        vertex  1  0  1  normal  0  .7071  .7071 ",
            "        vertex  0 -1  2  normal  0  .7071  .7071 }", "//  Number of polygon's = 1 "}));
  EXPECT_EQ(dir.read("tree.v"),
            crlf(kBanner + std::vector<std::string>{"(        with      : tree.ray)"} + kStudioAndLights + kLights +
                 std::vector<std::string>{"", ""} + kPlum + closing("tree")));
  // The full list also proves that no temporary file stays behind. morwenth.cfg is in it although
  // prepare does not write it.
  EXPECT_EQ(dir.names(),
            (std::vector<std::string>{"hills.map", "info.txt", "morwenth.cfg", "tree.ray", "tree.v", "tree.vo"}));
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
}

TEST(PolygonPatches, ConsoleColours) {
  ScratchDir dir;
  prepare(dir, "tree.ray", kWorkedExample);
  RunSetup setup;
  // With this set, colour changes show up in the captured text as numbers in braces; the same run
  // without it gives the plain lines of the test above. Two changes with no text between them, as
  // in {15}{14}, are both expected.
  setup.markColours = true;
  RunResult r = testkit::runIn(dir, "vivid", setup);
  EXPECT_EQ(r.out.substr(r.out.find("Converting")),
            "Converting info.txt ({12}tree.ray{14}) to {12}tree.v + tree.vo{14}......\n"
            "{25}(for ViVid.)\n"
            "{15}{14}Reading ({12}tree.ray{14}).........\n"
            "Smoothing......\n"
            "Total patches : 1 \n"
            "Done!\n");
}

TEST(PolygonPatches, WithAColourMapEveryPatchHasItsSurfaceLine) {
  // The extra lines stand where a new group would start, so they must be passed over without being
  // taken as a vertex. If one were counted, the second triangle would be put together from the
  // wrong lines.
  ScratchDir dir;
  // Two triangles with an object line and an empty line between them.
  prepare(dir, "tree.ray", std::string(kWorkedExample) + "{ second object\r\n\r\n1 1 4 \r\n2 1 4 \r\n1 2 4 \r\n");
  // -crc chooses the radial rule. The sums of the means are 2/3 and 8/3, so the indexes are 2/3 /
  // 5 × 255 = 34 and 8/3 / 5 × 255 = 136.
  RunResult r = testkit::runIn(dir, "-crc hills.map vivid");
  EXPECT_EQ(r.status, 0);
  // Radial: (|x mean| + |y mean|) / (2 + 3) × 255. First triangle: 1/3 + 1/3;
  // second: 4/3 + 4/3.
  EXPECT_EQ(
      dir.read("tree.vo"),
      crlf({surfaceOf(34), "patch { vertex  0  0  1  normal  0  .7071  .7071 ",
            "        vertex  1  0  1  normal  0  .7071  .7071 ", "        vertex  0 -1  2  normal  0  .7071  .7071 }",
            surfaceOf(136), "patch { vertex  1 -1  5  normal  0  0  1 ", "        vertex  2 -1  5  normal  0  0  1 ",
            "        vertex  1 -2  5  normal  0  0  1 }", "//  Number of polygon's = 2 "}));
  const std::string scene = dir.read("tree.v");
  // The #define has to be in the scene because the surface lines of the object file use f_base. It
  // stands well before the #include at the end that brings them in.
  EXPECT_EQ(scene, crlf(kBanner +
                        std::vector<std::string>{"(        with      : tree.ray)", "(        with      : hills.map)"} +
                        kStudioAndLights +
                        std::vector<std::string>{"#define f_base  specular .1 .1 .1  ambient .1 .1 .1  shine 300 .5 "
                                                 ".5 .5 // bij ZiV:(....)"} +
                        kLights + std::vector<std::string>{"", ""} + closing("tree")));
  EXPECT_NE(r.out.find("Reading and converting (hills.map) for use with ViVid v2.0\n"), std::string::npos);
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
}

TEST(PolygonPatches, IndexRulesInAWholeRun) {
  // One triangle: corners (0, -1, 1), (3, -2, 2), (0, -2, 3); means x 1,
  // y -1.6666666 (|y| the larger), height 2.
  const std::string data = "0 1 0 \r\n3 2 1 \r\n0 2 2 \r\n";
  // One triangle gives one surface line, so the first line of the object file is enough to show
  // which index a command line leads to. The results are cut, not rounded: 1.6666666 / 3 × 255 is
  // 141.67 and gives 141. The radial sum lies just below 8/3, so 2.6666666 / 5 × 255 stays just
  // under 136 and gives 135.
  struct Case {
    const char* words;
    int index;
  } cases[] = {
      // By height: heights 0 (where the range starts) to 3, so the step is
      // 3 / 255; (2 - -1) / step.
      {"hills.map vivid", 255},
      {"-csc hills.map vivid", 141},       // 1.6666666 / 3 × 255
      {"-csc -crc hills.map vivid", 135},  // radial wins: 2.6666666 / 5 × 255
      {"vivid-crcr hills.map", 135},       // colours as -crc does here, never reversed
      // A word of POV-Ray's that is no target: the map texts are still ViVid's.
      {"-pov37 hills.map vivid", 255},
      {"-csc hills.map -pov37 vivid", 141},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    prepare(dir, "tree.ray", data);
    RunResult r = testkit::runIn(dir, c.words);
    // ASSERT rather than EXPECT: after a failed run there may be no first line to index below. It
    // ends the whole test, so later cases are not tried.
    ASSERT_EQ(r.status, 0) << c.words << r.err;
    EXPECT_EQ(linesOf(dir.read("tree.vo"))[0], surfaceOf(c.index)) << c.words;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.words;
  }
}

// Map numbers outside 0 to 255 are used as they are; in ViVid a "-" right
// after a number would run the two together ("2-1" reads as 2).
TEST(PatchRoads, NegativeMapNumbersStandApart) {
  // Both formats are run, so that the separation is proved for .ray and for .raw data.
  for (const char* data : {"tree.ray", "tree.raw"}) {
    ScratchDir dir;
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    prepare(dir, data, std::string(data) == "tree.ray" ? kWorkedExample : "0 0 0 1 0 0 0 1 1\r\n");
    // All 255 lines are the same, so the index the triangle gets does not matter. Divided by 255
    // the numbers are 2, -1 and -.0039, the last written as -.004.
    dir.write("hills.map", crlf(std::vector<std::string>(255, "510 -255 -1")));
    RunResult r = testkit::runIn(dir, "hills.map vivid");
    ASSERT_EQ(r.status, 0) << data << r.err;
    EXPECT_EQ(linesOf(dir.read("tree.vo"))[0], "surface {f_base  diff 2 -1 -.004}") << data;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << data;
  }
}

// The first group has two equal corners and is left out, but it still uses up its three lines, so
// the next group starts at 0 0 0. What follows the third number of a line is ignored, so "{ here"
// does no harm. The count in the object file covers written patches alone, and the console line
// for degenerate triangles appears when there are some.
TEST(PolygonPatches, DataFilesWithoutTrianglesAndWithDegenerateOnes) {
  struct Case {
    const char* data;
    std::vector<std::string> object;
    const char* totals;
  } cases[] = {
      // A file without a triangle is refused (the cause-line tests).
      // Two equal corners, and a group whose first line alone is tested for
      // "{": the "{" in its second line is part of a vertex line.
      {"5 5 5 \r\n5 5 5 \r\n1 2 3 \r\n0 0 0 \r\n1 0 0 { here\r\n0 1 1 \r\n",
       {"patch { vertex  0  0  1  normal  0  .7071  .7071 ", "        vertex  1  0  1  normal  0  .7071  .7071 ",
        "        vertex  0 -1  2  normal  0  .7071  .7071 }", "//  Number of polygon's = 1 "},
       "Total patches : 1 \nDegenerate triangles (excluded):  1 \nDone!\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    prepare(dir, "tree.ray", c.data);
    RunResult r = testkit::runIn(dir, "vivid");
    EXPECT_EQ(r.status, 0) << c.data;
    EXPECT_EQ(dir.read("tree.vo"), crlf(c.object)) << c.data;
    EXPECT_EQ(conversionLines(r).substr(conversionLines(r).find("Total")), c.totals) << c.data;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.data;
  }
}

TEST(PatchRoads, FailureEndsAndTheFilesTheyLeave) {
  const std::string infoFailure = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";
  // dataFileEnd picks which of two first lines the error output has; the cause follows on a line
  // of its own. The "division by zero" cases have z -1 throughout, which is height 0 after the
  // shift by 1, so the height range and its step are 0. Triangle data comes to this with a map;
  // .ray data does so without one as well.
  struct Case {
    const char* what;
    const char* dataName;  // empty: no data file at all
    const char* data;
    const char* words;
    bool dataFileEnd;   // the failure comes once the data file is being read
    const char* cause;  // the line after the end's own
  } cases[] = {
      {"no data file", "", "", "vivid", false,
       "tree.ray: not found (the object name on info.txt line 17, whose field starts at column 16)"},
      {"object { in the second place", "tree.ray", "0 0 0 \r\nobject {\r\n0 1 1 \r\n", "vivid", true,
       "tree.ray line 2: \"object {\" where a vertex needs three numbers, each ended by a blank"},
      {"the file ends inside a group", "tree.ray", "0 0 0 \r\n1 0 0 \r\n", "vivid", true,
       "tree.ray: ends after line 2, inside a triangle (three vertex lines each)"},
      {"a third number that ends its line", "tree.ray", "0 0 0 \r\n1 0 0\r\n0 1 1 \r\n", "vivid", true,
       "tree.ray line 2: \"1 0 0\" where a vertex needs three numbers, each ended by a blank"},
      {"all heights 0, by height", "tree.ray", "0 0 -1 \r\n1 0 -1 \r\n0 1 -1 \r\n", "vivid", true,
       "tree.ray line 3: division by zero"},
      {"all heights 0, by height, with a map", "tree.ray", "0 0 -1 \r\n1 0 -1 \r\n0 1 -1 \r\n", "hills.map vivid", true,
       "tree.ray line 3: division by zero"},
      {"all heights 0 on triangle data, with a map", "tree.raw", "0 0 -1 1 0 -1 0 1 -1\r\n", "hills.map vivid", true,
       "tree.raw line 1: division by zero"},
      {"eight numbers", "tree.raw", "0 0 0 1 0 0 0 1\r\n", "vivid", true,
       "tree.raw line 1: 8 numbers where a triangle needs 9"},
      {"a blank in front", "tree.raw", " 0 0 0 1 0 0 0 1 1\r\n", "vivid", true,
       "tree.raw line 1: \" 0 0  \" where a vertex needs three numbers, each ended by a blank"},
      // Passed over by the first pass, split by the second.
      {"object { on triangle data", "tree.raw", "object {\r\n0 0 0 1 0 0 0 1 1\r\n", "vivid", true,
       "tree.raw line 1: 2 numbers where a triangle needs 9"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // An empty dataName still needs a real name, because prepare puts it in info.txt. The file is
    // written under that name and then removed, which leaves info.txt pointing at a file that is
    // not there.
    const std::string name = *c.dataName != 0 ? c.dataName : "tree.ray";
    prepare(dir, name, c.data);
    if (*c.dataName == 0) std::filesystem::remove(dir.path() / name);
    // Both files must exist before the run, or the checks below could not tell "left alone" from
    // "not written".
    dir.write("tree.v", "// an earlier scene\r\n");  // ViVid text, as an earlier run left it
    dir.write("tree.vo", "// an earlier object file\r\n");
    RunResult r = testkit::runIn(dir, c.words);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, (c.dataFileEnd ? "Can not find " + name + "       >> exiting\n" : infoFailure) + c.cause + "\n")
        << c.what;
    // The scene is complete before the passes begin, yet it stays with the
    // object file it names.
    EXPECT_EQ(dir.read("tree.v"), "// an earlier scene\r\n") << c.what;
    EXPECT_EQ(dir.read("tree.vo"), "// an earlier object file\r\n") << c.what << ": the unfinished one is removed";
    // A file whose name begins with a dot would be a leftover of the unfinished run.
    for (const std::string& n : dir.names()) EXPECT_NE(n[0], '.') << c.what << ": left " << n;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.what;
  }
}

// The first line has the corners of the worked example, but here y keeps its sign and z its value,
// so the normal points to -z. In the third line -0.00005 is cut down to -.0001 and 2.00009 to 2;
// the cut corners all have z 2, which fits the normal 0 0 -1. A tenth word is ignored, whereas
// eight numbers are refused. The middle triangle has no equal corners, yet its edges (3, 3, 3) and
// (6, 6, 6) are parallel, so it counts as degenerate.
TEST(TrianglePatches, CornersAsReadCutAndTurned) {
  ScratchDir dir;
  prepare(dir, "tree.raw", "0 0 0 1 0 0 0 1 1\r\n\r\n1 2 3 4 5 6 7 8 9\r\n-0.00005 0 2 1 0 2.00009 0 1 2 extra\r\n");
  RunResult r = testkit::runIn(dir, "vivid");
  EXPECT_EQ(r.status, 0) << r.err;
  // No shift: z as read. The normal (0, .70710678, -.70710678) is cut toward
  // minus infinity on both sides. The middle line lies in a line.
  EXPECT_EQ(
      dir.read("tree.vo"),
      crlf({"patch { vertex  0  0  0  normal  0  .7071 -.70711 ", "        vertex  1  0  0  normal  0  .7071 -.70711 ",
            "        vertex  0  1  1  normal  0  .7071 -.70711 }", "patch { vertex -.0001  0  2  normal  0  0 -1 ",
            "        vertex  1  0  2  normal  0  0 -1 ", "        vertex  0  1  2  normal  0  0 -1 }",
            "//  Number of polygon's = 2 "}));
  EXPECT_EQ(conversionLines(r),
            "Converting info.txt (tree.raw) to tree.v + tree.vo......\n"
            "(for ViVid.)\n"
            "Reading (tree.raw).........\n"
            "Smoothing......\n"
            "Total patches : 2 \n"
            "Degenerate triangles (excluded):  1 \n"
            "Done!\n");
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
}

TEST(TrianglePatches, AMapAndTheMetalSurface) {
  ScratchDir dir;
  // Heights (third number + 1) 0 to 8; corner means x 2, y 1, height 4.
  prepare(dir, "tree.raw", "3 0 3 3 3 3 0 0 6\r\n0 0 -1 0 0 7 0 0 0\r\n");
  RunResult r = testkit::runIn(dir, "hills.map vivid metal");
  EXPECT_EQ(r.status, 0) << r.err;
  // By height over three steps: (4 - -1) / (3 × 8 / 255) = 53.1.
  EXPECT_EQ(linesOf(dir.read("tree.vo"))[0], surfaceOf(53));
  // Twelve lines: the two string pieces without a comma between them are joined by the compiler
  // into one line.
  const std::vector<std::string> metal = {
      " surface {",
      "           bump {",
      "                  turbulence {",
      "                              scale 0.25 0.25 .025",
      "                              amp .5",
      "                              terms 5",
      "                              }",
      "                  }",
      "           diff red  // steel_blue",
      "           spe"
      "c .4 .4 .4",
      "           shine 10 gold",
      "}",
  };
  EXPECT_EQ(
      dir.read("tree.v"),
      crlf(kBanner + std::vector<std::string>{"(        with      : tree.raw)", "(        with      : hills.map)"} +
           kStudioAndLights +
           std::vector<std::string>{"#define f_base  specular .1 .1 .1  ambient .1 .1 .1  shine 300 .5 "
                                    ".5 .5 // bij ZiV:(....)"} +
           kLights + std::vector<std::string>{""} + metal + closing("tree")));
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
}

// The word metal has an effect on .raw data alone. There the metal surface follows the plum one,
// or stands by itself when a map is given. The expected lists end with the two empty lines that
// open the closing part, except where a metal surface is cut to its first line.
TEST(PatchRoads, WhatStandsBetweenTheLightsAndTheTransform) {
  const std::vector<std::string> metalStart = {" surface {"};
  struct Case {
    const char* dataName;
    const char* words;
    std::vector<std::string> between;  // after the second light, up to "transform {"; metal lines cut to their first
  } cases[] = {
      {"tree.ray", "vivid", std::vector<std::string>{"", ""} + kPlum + std::vector<std::string>{"", ""}},
      {"tree.ray", "vivid metal", std::vector<std::string>{"", ""} + kPlum + std::vector<std::string>{"", ""}},
      {"tree.ray", "hills.map vivid", {"", "", "", ""}},
      {"tree.raw", "vivid", kPlum + std::vector<std::string>{"", "", ""}},
      {"tree.raw", "vivid metal", kPlum + std::vector<std::string>{""} + metalStart},
      {"tree.raw", "hills.map vivid", {"", "", ""}},
      {"tree.raw", "hills.map vivid metal", std::vector<std::string>{""} + metalStart},
      {"tree.raw", "metal.map vivid", {"", "", ""}},  // the text inside a file's name turns nothing on
      {"tree.raw", "vivid-crcr metal.map", {"", "", ""}},
      {"tree.raw", "vivid-crcr metal.map metal", std::vector<std::string>{""} + metalStart},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    prepare(dir, c.dataName, std::string(c.dataName).ends_with("ray") ? kWorkedExample : "0 0 0 1 0 0 0 1 1\r\n");
    // A copy of a valid map, so that the name is the one thing that differs from the hills.map
    // runs.
    dir.write("metal.map", dir.read("hills.map"));
    RunResult r = testkit::runIn(dir, c.words);
    ASSERT_EQ(r.status, 0) << c.words << r.err;
    std::vector<std::string> lines = linesOf(dir.read("tree.v"));
    auto light = std::find(lines.begin(), lines.end(), "        position  1  2.2  3 ");
    // Without the landmark, light + 3 would step past the end of the vector.
    ASSERT_NE(light, lines.end());
    auto from = light + 3, to = std::find(from, lines.end(), "transform {");
    std::vector<std::string> between(from, to);
    auto metal = std::find(between.begin(), between.end(), " surface {");
    if (metal != between.end()) {
      // Twelve lines of metal surface and the two empty lines of the closing. The length is
      // checked before the cut below, which would hide a missing or an extra line.
      EXPECT_EQ(to - (from + (metal - between.begin())), 14) << c.words << ": the metal surface and two empty lines";
      // Cuts to the first line, so the table need not repeat the text that AMapAndTheMetalSurface
      // compares in full.
      between.erase(metal + 1, between.end());
    }
    EXPECT_EQ(between, c.between) << c.dataName << " " << c.words;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << c.dataName << " " << c.words;
  }
}

// z is -1 throughout, so the height range is 0, the same data that ends in a division by zero when
// a map is given. Without a map no index is needed and the run must succeed, whichever colour rule
// is named.
TEST(TrianglePatches, AFlatFileNeedsNoHeightStepWithoutAMap) {
  for (const char* words : {"vivid", "-csc vivid", "-cac vivid"}) {
    ScratchDir dir;
    prepare(dir, "tree.raw", "0 0 -1 1 0 -1 0 1 -1\r\n");
    RunResult r = testkit::runIn(dir, words);
    EXPECT_EQ(r.status, 0) << words << r.err;
    // Three lines for the one patch and the line with the count.
    EXPECT_EQ(linesOf(dir.read("tree.vo")).size(), 4u) << words;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "") << words;
  }
}

}  // namespace
}  // namespace morwenth
