/*
 * Translates single branch and leaf lines of the generator into POV-Ray text and compares the
 * result, whole or by one line. Each test sets pov, and options where it needs them, before it
 * calls translate().
 */
#include "pov/lsystem_lines.h"

#include <gtest/gtest.h>

#include "support/generator_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::CylinderTest;
using testkit::kBranch;
using testkit::kLeaf;
using testkit::TriangleTest;

// The box reaches .375 to each side, twice the radius of .1875, and shares the cylinder's height
// from 0 to 3.
TEST_F(CylinderTest, PovRayBoundedCylinderWithHalfTheRadius) {
  pov = true;
  EXPECT_EQ(translate(kBranch), crlf({" cylinder {<0, 0, 0> , < 0,  3 , 0 > ,  .1875 ", "           pigment{ col_2 }",
                                      "           finish { ambient 0.3 diffuse 0.7 phong 1 }",
                                      " bounded_by { object{ box {<-.375 ,0, -.375 > , < .375 ,  3 ,  .375 >}}}",
                                      "           translate <0, 0, 0> rotate < 0 ,  0 ,  30 > rotate < 10 ,  45 ,  0 >",
                                      "           translate < 1.2345 , -2.5 ,  3 >}"}));
}

TEST_F(CylinderTest, PovRay37CylinderHasNoBoundingBox) {
  pov = true;
  options.pov37 = true;
  EXPECT_EQ(translate(kBranch), crlf({" cylinder {<0, 0, 0> , < 0,  3 , 0 > ,  .1875 ", "           pigment{ col_2 }",
                                      "           finish { ambient 0.3 diffuse 0.7 phong 1 }",
                                      "           translate <0, 0, 0> rotate < 0 ,  0 ,  30 > rotate < 10 ,  45 ,  0 >",
                                      "           translate < 1.2345 , -2.5 ,  3 >}"}));
}

// Entry 1 is the pigment line: its indent stays and only the text after it is gone.
TEST_F(CylinderTest, RadialColouringWithoutAMapGivesEmptyEntries) {
  options.radialColouring = true;
  pov = true;
  EXPECT_EQ(testkit::linesOf(translate(kBranch))[1], "           ");
}

// The coordinates also keep their order, unlike the camera's, where height and depth change
// places; 1.2345 is written in full.
TEST_F(TriangleTest, PovRayTriangleKeepsTheCornerOrder) {
  pov = true;
  EXPECT_EQ(translate(kLeaf), crlf({"triangle { < 1.2345 , 2 ,-3 > , < 4 , 5 , 6 > , < 7 , 8 , 9 >",
                                    "           pigment { col_4 } finish { ambient 0.3 diffuse 0.7 phong 1}}"}));
}

}  // namespace
}  // namespace morwenth
