/*
 * Feeds single branch lines of a generated scene to the fixture's translate and compares the
 * returned text exactly, blanks and dropped leading zeros included. The fixture's pov flag picks
 * the output: Vivid, with second and third axis exchanged and rotations negated, or POV-Ray, with
 * the line's own axes. Tests set pov, options and context before a call, and these stay set until
 * changed. The last two tests feed lines that must fault, and check what was written up to then.
 */
#include "lsystem/cylinder_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/generator_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::CylinderTest;
using testkit::kBranch;

// A branch with the given scale and translation (no rotation).
std::string branch(std::string_view scale, std::string_view translation) {
  // The finish name and the colour stand before the transforms, and both rotations before the
  // translation. The fault test below shows that a translation ahead of the rotations is refused.
  return "object { l_base finish {t_base} pigment {col_1} scale <" + std::string(scale) +
         "> rotate <0, 0, 0> rotate <0, 0, 0> translate <" + std::string(translation) + "> }";
}

TEST_F(CylinderTest, NegatedZerosAndCutsTowardMinusInfinity) {
  // -0 read, 0 negated and -1.23456 cut to -1.2346 before it is negated.
  std::string line =
      "l_base finish {f} col_3} scale <1, 1, 1> rotate <-1.23456, -0, 0> rotate <0, 0, -0.00005> "
      "translate <-0, 0.00009, 2.99999>";
  std::vector<std::string> vivid = testkit::linesOf(translate(line));
  EXPECT_EQ(vivid[0],
            "transform { translate 0 0 0 rotate  1.2346  0  0  rotate  0  .0001  0 translate  0  2.9999  0 }");
  pov = true;
  std::vector<std::string> povLines = testkit::linesOf(translate(line));
  EXPECT_EQ(povLines[4], "           translate <0, 0, 0> rotate <-1.2346 ,  0 ,  0 > rotate < 0 ,  0 , -.0001 >");
  EXPECT_EQ(povLines[5], "           translate < 0 ,  0 ,  2.9999 >}");
}

// The radius is the first scale number, cut to four decimals, times 0.75, cut again and raised to
// .1 if smaller; POV-Ray gets half of that, uncut (.9999 gives .49995). The length is the second
// scale number, cut, times 1.5: 0.3333 gives .49995. It has no floor, so -2 gives -3.
TEST_F(CylinderTest, RadiusIsCutAndNeverBelowATenth) {
  struct Case {
    const char* scale;
    const char* vividRadius;  // the end of the cone's base line
    const char* povRadius;    // the end of the cylinder line
    const char* length;
  } cases[] = {
      {"0.5, 2, 9", " .375 ", " .1875 ", " 3 "},
      {"0.1, 2, 9", " .1 ", " .05 ", " 3 "},       // 0.075 raised to the floor
      {"0.123456, 2, 9", " .1 ", " .05 ", " 3 "},  // 0.1234 × 0.75 = 0.09255, cut to 0.0925
      {"0.2, 1, 9", " .15 ", " .075 ", " 1.5 "},
      {"1.33333, 0.33333, 9", " .9999 ", " .49995 ", " .49995 "},  // 1.3333 × 0.75 = 0.999975
      {"-2, -2, 9", " .1 ", " .05 ", "-3 "},
  };
  for (const Case& c : cases) {
    std::string line = branch(c.scale, "0, 0, 0");
    // The POV-Ray half of the previous round left the flag set, so each case has to clear it.
    pov = false;
    std::vector<std::string> vivid = testkit::linesOf(translate(line));
    EXPECT_EQ(vivid[2], std::string("cone { base  0 0 0  base_radius ") + c.vividRadius) << c.scale;
    EXPECT_EQ(vivid[3], std::string("       apex 0 0 ") + c.length + " apex_radius" + c.vividRadius + "}") << c.scale;
    pov = true;
    std::vector<std::string> povLines = testkit::linesOf(translate(line));
    EXPECT_EQ(povLines[0], std::string(" cylinder {<0, 0, 0> , < 0, ") + c.length + ", 0 > , " + c.povRadius)
        << c.scale;
  }
}

TEST_F(CylinderTest, NamesKeepTheirBlanksAndTheScaleMayComeLast) {
  std::string line =
      "object{ l_base rotate <1, 2, 3> rotate <4, 5, 6> translate <7, 8, 9> "
      "finish {  t_base  } pigment {col_12  } scale <0.5, 2, 0.5> }";
  std::vector<std::string> vivid = testkit::linesOf(translate(line));
  EXPECT_EQ(vivid[0], "transform { translate 0 0 0 rotate -1 -3 -2  rotate -4 -6 -5 translate  7  9  8 }");
  EXPECT_EQ(vivid[1], "surface {   t_base   diff col_12  }");
  pov = true;
  EXPECT_EQ(testkit::linesOf(translate(line))[1], "           pigment{ col_12  }");
}

// The index is the larger share times 255, with the fraction dropped. In the second case the
// height 7.75 lies 8.75 above the bottom at -1, and 8.75 / 10 × 255 = 223.125 gives 223. Reversing
// takes the finished index from 255, so the 1 that stands for a negative value turns into 254.
TEST_F(CylinderTest, RadialColourIndexFromDistanceOrHeight) {
  // Extent (-2, -3, -1) to (2, 3, 9): the distance counts out of 2 + 3, the
  // height out of the ten from -1 to 9.
  struct Case {
    const char* scale;
    const char* translation;
    int index;
    int reversed;
  } cases[] = {
      {"0.5, 2, 1", "1, 0, 0", 204, 51},    // d = 4 of 5; the height gives 44
      {"0.5, 2, 1", "0, 7, 0", 223, 32},    // height 7.75 of 10 wins over d = 3
      {"0.5, 2, 1", "10, 0, 0", 255, 0},    // d = 14 taken as 5
      {"0.5, 2, 1", "0, 100, 0", 255, 0},   // height taken as the top
      {"0, 0, 1", "0, -1, 0", 0, 255},      // exactly 0 picks entry 0
      {"-2, -2, 1", "0, 0, 0", 1, 254},     // below 0 becomes 1
      {"0.5, 2, 1", "-1, 0, 0.5", 255, 0},  // |t1| + |t3|: d = 5
  };
  options.radialColouring = true;
  for (const Case& c : cases) {
    std::string line = branch(c.scale, c.translation);
    for (bool reversed : {false, true}) {
      std::string n = std::to_string(reversed ? c.reversed : c.index);
      options.reversedColours = reversed;
      pov = false;
      // The colour texts come from a map made for one output format, so the map is changed
      // together with pov.
      context.mapTexts = &vividMap;
      EXPECT_EQ(testkit::linesOf(translate(line))[1], "surface { t_base diff entry " + n + "}")
          << c.scale << " / " << c.translation << " / " << reversed;
      pov = true;
      context.mapTexts = &povMap;
      EXPECT_EQ(testkit::linesOf(translate(line))[1], "           pigment { entry " + n + "}")
          << c.scale << " / " << c.translation << " / " << reversed;
    }
  }
}

// The translation's -1 puts the height at the bottom of the extent, so the distance alone decides
// the index. A sum just above 1 would give 254.999…, which loses its fraction.
TEST_F(CylinderTest, TheDistanceSumIsHeldAsASingle) {
  // 1 + 1e-8 is 1 as a single, so a distance of 1 is all of it (255); in
  // double precision it would give 254.
  options.radialColouring = true;
  context.mapTexts = &vividMap;
  context.extentMax = {1, 1e-8f, 9};
  EXPECT_EQ(testkit::linesOf(translate(branch("0, 0, 1", "1, -1, 0")))[1], "surface { t_base diff entry 255}");
}

// The scale may stand last, so "scale <1>" fails for its missing numbers and not for its place.
// 1e39 is well formed but beyond the range of a single.
TEST_F(CylinderTest, ALineLackingAPartFaultsAndWritesNothing) {
  const char* lines[] = {
      "l_base pigment {col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0>",
      "l_base finish t_base col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0>",
      "l_base col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0> finish {t_base",
      "l_base finish {t_base} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0>",
      "l_base finish {t_base} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0> col_1",
      "l_base finish {t_base} col_1} rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0>",
      "l_base finish {t_base} col_1} rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0> scale <1>",
      "l_base finish {t_base} col_1} scale <1, 1, 1> rotate <0, 0, 0> translate <0, 0, 0>",
      "l_base finish {t_base} col_1} scale <1, 1, 1> translate <0, 0, 0> rotate <0, 0, 0> rotate <0, 0, 0>",
      "l_base finish {t_base} col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0>",
      "l_base finish {t_base} col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0",
      "l_base finish {t_base} col_1} scale <1, 1, 1> rotate <0, 0> rotate <0, 0, 0> translate <0, 0, 0>",
      "l_base finish {t_base} col_1} scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 1e39>",
  };
  std::string good = branch("1, 1, 1", "0, 0, 0");
  for (bool toPov : {false, true}) {
    pov = toPov;
    std::string goodText = translate(good);
    // The good line goes first: its text must remain whole, with nothing of the faulting line
    // after it.
    for (const char* line : lines) EXPECT_EQ(translateUntilFault({good}, line), goodText) << line;
  }
}

TEST_F(CylinderTest, AZeroDivisorOfTheColourIndexFaults) {
  options.radialColouring = true;
  context.mapTexts = &vividMap;
  // The extent's third number is the height. 2 + -2 leaves no width, and a top of -1 equals the
  // bottom; either one alone is enough to fault, though the other divisor is sound.
  for (Point3 top : {Point3{2, -2, 9}, Point3{2, 3, -1}}) {  // no width; no height
    context.extentMax = top;
    EXPECT_EQ(translateUntilFault({}, kBranch), "");
  }
}

}  // namespace
}  // namespace morwenth
