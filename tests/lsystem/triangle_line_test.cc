#include "lsystem/triangle_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/generator_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::kLeaf;
using testkit::linesOf;
using testkit::TriangleTest;

// A leaf with the given corners (no finish word).
std::string leaf(std::string_view a, std::string_view b, std::string_view c) {
  return "triangle { <" + std::string(a) + "> , <" + std::string(b) + "> , <" + std::string(c) + "> pigment {col_5} }";
}

TEST_F(TriangleTest, CornerTextsAndTheirNumbers) {
  struct Case {
    const char* corner;  // between "<" and ">"
    const char* vertex;  // the first vertex as written: first, third, second
  } cases[] = {
      {"1.5, 2, 3", " vertex 1.5  3  2 "},
      {"1.5 2 3", " vertex 1.5  3  2 "},
      {" 1 2 3", " vertex 0  2  1 "},                     // a blank after "<": a 0 in front
      {"1  2 3", " vertex 1  2  0 "},                     // two blanks: a 0 between
      {"1 2 3 4", " vertex 1  3  2 "},                    // more than three: the first three
      {"-0, 0.00009, -0.00005", " vertex 0 -.0001  0 "},  // cut toward minus infinity, no "-0"
  };
  for (const Case& c : cases) {
    std::string line = leaf(c.corner, "0 0 0", "0 0 0");
    EXPECT_EQ(linesOf(translate(line))[1],
              std::string("   polygon{ points 3") + c.vertex + " vertex 0  0  0  vertex 0  0  0 }")
        << c.corner;
  }
}

TEST_F(TriangleTest, TheSurfaceNameIsCarriedFromLineToLine) {
  std::vector<std::string> lines = {
      leaf("0 0 0", "1 0 0", "0 1 0"),  // none yet: an empty name
      "triangle { <0 0 0> <1 0 0> <0 1 0> finish {t_base} col_1}",
      leaf("0 0 0", "1 0 0", "0 1 0"),                                     // still t_base
      "triangle { <0 0 0> <1 0 0> <0 1 0> finish {t_base t_leaf} col_2}",  // both: the leaf
      "t_base triangle <0 0 0> <1 0 0> <0 1 0> col_3}",                    // column 1 does not count
  };
  std::vector<std::string> written = linesOf(translate(lines));
  ASSERT_EQ(written.size(), 10u);
  EXPECT_EQ(written[0], "surface { diff col_5}");
  EXPECT_EQ(written[2], "surface {t_base diff col_1}");
  EXPECT_EQ(written[4], "surface {t_base diff col_5}");
  EXPECT_EQ(written[6], "surface {l_leaf diff col_2}");
  EXPECT_EQ(written[8], "surface {l_leaf diff col_3}");
  EXPECT_EQ(context.surfaceName, "l_leaf");
}

TEST_F(TriangleTest, RadialColourIndexFromSpreadOrHeight) {
  // Extent (-2, -3, -1) to (2, 3, 9): the spread counts out of 2 + 3, the
  // height above -1 out of the four from -2 to 2.
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    int index;
    int reversed;
  } cases[] = {
      {"0 1 0", "3 1 0", "0 1 3", 127, 128},        // height 1 gives 127.5, the spread 2 only 102
      {"-3 -1 0", "-3 -1 0", "-3 -1 0", 153, 102},  // |-3| of 5; the height gives 0
      {"9 0 9", "9 0 9", "9 0 9", 255, 0},          // far past the extent
      {"0 -1 0", "0 -1 0", "0 -1 0", 0, 255},       // exactly 0 picks entry 0
      {"0 -9 0", "0 -9 0", "0 -9 0", 0, 255},       // the height below the spread of 0
  };
  options.radialColouring = true;
  for (const Case& c : cases) {
    std::string line = leaf(c.a, c.b, c.c);
    for (bool reversed : {false, true}) {
      std::string n = std::to_string(reversed ? c.reversed : c.index);
      options.reversedColours = reversed;
      pov = false;
      context.mapTexts = &vividMap;
      EXPECT_EQ(linesOf(translate(line))[0], "surface { diff entry " + n + "}") << c.a << " / " << reversed;
      pov = true;
      context.mapTexts = &povMap;
      EXPECT_EQ(linesOf(translate(line))[1], "pigment { entry " + n + "} finish { ambient 0.3 diffuse 0.7 phong 1}}")
          << c.a << " / " << reversed;
    }
  }
  // A spread measured against a negative width is below 0 and becomes 1.
  pov = false;
  context.mapTexts = &vividMap;
  context.extentMax = {2, -3, 9};
  options.reversedColours = false;
  EXPECT_EQ(linesOf(translate(leaf("1 -9 0", "1 -9 0", "1 -9 0")))[0], "surface { diff entry 1}");
  options.reversedColours = true;
  EXPECT_EQ(linesOf(translate(leaf("1 -9 0", "1 -9 0", "1 -9 0")))[0], "surface { diff entry 254}");
}

TEST_F(TriangleTest, TheSpreadDivisorStaysInDoublePrecision) {
  // 1 + 1e-8 held as a single would be 1 and give 255; in the double
  // expression a spread of 1 gives 254.
  options.radialColouring = true;
  context.mapTexts = &vividMap;
  context.extentMin = {-1, 0, 0};
  context.extentMax = {1, 1e-8f, 9};
  EXPECT_EQ(linesOf(translate(leaf("1 0 0", "1 0 0", "1 0 0")))[0], "surface { diff entry 254}");
}

TEST_F(TriangleTest, ABadLineFaultsWritesNothingAndKeepsTheSurfaceName) {
  std::string padded = "1 2 3" + std::string(95, ' ');  // with its ">" 101 characters
  std::string lines[] = {
      "triangle { <0 0 0> , <1 0 0> finish {t_leaf} col_1}",           // two corners
      "triangle { <0 0 0> , <1 0 0> , <0 1 0 finish {t_leaf} col_1}",  // no third ">"
      "triangle > <0 0 0 <1 0 0> <0 1 0> t_leaf col_1}",               // ">" before "<"
      leaf("1 2", "0 0 0", "0 0 0") + " t_leaf",                       // two numbers
      leaf("1,2,3", "0 0 0", "0 0 0") + " t_leaf",                     // no blank: one number
      leaf(padded, "0 0 0", "0 0 0") + " t_leaf",                      // too long a corner
      "triangle { <0 0 0> , <1 0 0> , <0 1 0> finish {t_leaf} }",      // no colour
      "triangle { <0 0 0> , <1 0 0> , <0 1 0> finish {t_leaf} col_1",  // no "}" after it
      leaf("1e39 0 0", "0 0 0", "0 0 0") + " t_leaf",                  // too large for a single
  };
  std::string good = "triangle { <0 0 0> <1 0 0> <0 1 0> t_base col_1}";
  for (bool toPov : {false, true}) {
    pov = toPov;
    std::string goodText = translate(good);
    for (const std::string& line : lines) {
      context.surfaceName.clear();
      EXPECT_EQ(translateUntilFault({good}, line), goodText) << line;
      EXPECT_EQ(context.surfaceName, "t_base") << line;
    }
  }
  // A corner of exactly 100 characters is still read.
  EXPECT_NO_THROW(translate(leaf("1 2 3" + std::string(94, ' '), "0 0 0", "0 0 0")));
}

TEST_F(TriangleTest, AZeroDivisorOfTheColourIndexFaults) {
  options.radialColouring = true;
  context.mapTexts = &vividMap;
  for (Point3 top : {Point3{2, -2, 9}, Point3{-2, 3, 9}}) {  // no width; no spread of the first coordinates
    context.extentMax = top;
    EXPECT_EQ(translateUntilFault({}, kLeaf), "");
  }
}

}  // namespace
}  // namespace morwenth
