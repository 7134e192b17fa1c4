#include "surface/triangle.h"

#include <gtest/gtest.h>

namespace morwenth {
namespace {

Triangle triangle(Point3 a, Point3 b, Point3 c) { return Triangle{{a, b, c}}; }

TEST(Triangle, CornersAreCutTowardMinusInfinity) {
  const Triangle cut = cutCorners(triangle({-0.00005f, 0.00009f, 1.23456f}, {-1.23451f, 2.99999f, -0.0f}, {7, 8, 9}));
  EXPECT_EQ(cut.v[0].x, -0.0001f);
  EXPECT_EQ(cut.v[0].y, 0.0f);
  EXPECT_EQ(cut.v[0].z, 1.2345f);
  EXPECT_EQ(cut.v[1].x, -1.2346f);
  EXPECT_EQ(cut.v[1].y, 2.9999f);
  EXPECT_EQ(cut.v[2].z, 9.0f);
}

}  // namespace
}  // namespace morwenth
