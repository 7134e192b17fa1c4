/*
 * Compares the exact lines written for one branch and one leaf, blanks included.
 */
#include "vivid/lsystem_lines.h"

#include <gtest/gtest.h>

#include "support/generator_lines.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::CylinderTest;
using testkit::TriangleTest;

TEST_F(CylinderTest, ViVidCappedConeTurnedAndMoved) {
  // The rings cap both ends of the cone, with normals facing outward: 0 0 1 at height 3, 0 0 -1 at
  // the base.
  EXPECT_EQ(
      translate(testkit::kBranch),
      testkit::crlf({"transform { translate 0 0 0 rotate  0 -30  0  rotate -10  0 -45 translate  1.2345  3 -2.5 }",
                     "surface {  t_base  diff col_2 }", "cone { base  0 0 0  base_radius  .375 ",
                     "       apex 0 0  3  apex_radius .375 }", "ring { center 0 0  3 normal 0 0 1 radius  .375 }",
                     "ring { center 0 0 0 normal 0 0 -1 radius  .375 }", "transform_pop"}));
}

TEST_F(TriangleTest, ViVidPolygonWithTheLeafSurface) {
  // A minus takes the place of a blank, so -3 has one gap where 2 has two.
  EXPECT_EQ(translate(testkit::kLeaf),
            testkit::crlf({"surface {l_leaf diff col_4 }",
                           "   polygon{ points 3 vertex 1.2345 -3  2  vertex 4  6  5  vertex 7  9  8 }"}));
}

}  // namespace
}  // namespace morwenth
