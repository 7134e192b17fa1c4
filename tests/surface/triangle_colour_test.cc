#include "surface/triangle_colour.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace morwenth {
namespace {

// A triangle whose corner means are exactly (x, y, z).
Triangle around(float x, float y, float z) { return Triangle{{Point3{x, y, z}, Point3{x, y, z}, Point3{x, y, z}}}; }

// Extent maximum (10, 20), minimum height 0; heights from the first pass
// 0 to 64, step .25 (a step the rules meet exactly).
ColourRules rules(TriangleSource source, const char* words) {
  ColourRules r;
  r.source = source;
  const std::string w = words;
  r.squareColouring = w.find("square") != std::string::npos;
  r.radialColouring = w.find("radial") != std::string::npos;
  r.cacColouring = w.find("cac") != std::string::npos;
  r.withMap = w.find("map") != std::string::npos;
  r.xMax = 10;
  r.yMax = 20;
  r.zMin = 0;
  r.heights = {0, 64, 0.25f};
  return r;
}

constexpr TriangleSource kPolygon = TriangleSource::polygonData;
constexpr TriangleSource kTriangle = TriangleSource::triangleData;

TEST(PatchColour, RulesInTheirOrder) {
  struct Case {
    TriangleSource source;
    const char* words;
    Triangle t;
    int index;
  } cases[] = {
      // By height: (mz - zMin) / step rounded, ties to even.
      {kPolygon, "", around(0, 0, 5), 20},
      {kPolygon, "", around(0, 0, 6.375f), 26},  // 25.5 goes to the even 26
      {kPolygon, "", around(0, 0, 6.125f), 24},  // 24.5 goes to 24
      {kPolygon, "map", around(0, 0, 5), 20},
      // Square: the larger of the two distances, each against its own extent;
      // x when they are equal. The sign of the mean does not count.
      {kPolygon, "square", around(-4, 2, 5), 102},  // 4 / 10 × 255
      {kPolygon, "square", around(1, -6, 5), 76},   // 6 / 20 × 255 = 76.5, floored
      {kPolygon, "square", around(2, 2, 5), 51},    // x rule: 2 / 10
      // Radial wins over square.
      {kPolygon, "square radial", around(2, 2, 5), 34},  // 4 / 30 × 255
      {kPolygon, "radial", around(-9, 12, 50), 178},     // 21 / 30 × 255 = 178.5
      // -cac means nothing on polygon data.
      {kPolygon, "cac map", around(0, 0, 5), 20},
      // Below 0 becomes 1 (not 0), above 255 becomes 255, exactly 0 stays.
      {kPolygon, "", around(0, 0, -1), 1},
      {kPolygon, "", around(0, 0, 70), 255},
      {kPolygon, "", around(0, 0, 0), 0},
      {kPolygon, "square", around(40, 0, 0), 255},

      // Triangle data: by height only with a map, over three steps.
      {kTriangle, "map", around(0, 0, 6), 8},  // 6 / .75
      {kTriangle, "", around(0, 0, 6), 0},     // no rule applies
      {kTriangle, "square map", around(-4, 2, 6), 102},
      // -cac alone: the height rule comes after it and replaces it.
      {kTriangle, "cac map", around(3, 3, 24), 32},
      // -cac with square replaces the square value: 30 / 94 × 255.
      {kTriangle, "cac square map", around(3, 3, 24), 81},
      // Radial: the height share wins when it is the larger ...
      {kTriangle, "radial map", around(1, 1, 48), 191},  // 48 / 64 × 255; radial alone gives 17
      // ... and never lowers the index.
      {kTriangle, "radial", around(9, 18, 4), 229},  // 27 / 30 × 255; the height share gives 15
      // With -cac too, the larger of -cac's value (which replaced the radial
      // one) and the height share.
      {kTriangle, "radial cac", around(9, 18, 4), 84},   // (27 + 4) / 94 × 255
      {kTriangle, "radial cac", around(0, 0, 60), 239},  // -cac 162; height 60 / 64 × 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourIndexOf(c.t, rules(c.source, c.words)), c.index)
        << (c.source == kPolygon ? "polygon " : "triangle ") << "[" << c.words << "] z " << c.t.v[0].z;
  }
}

TEST(PatchColour, TheMeansAreWorkedOutFromAllThreeCorners) {
  const Triangle t{{Point3{1, -2, 3}, Point3{-4, 5, 6.5f}, Point3{6, 0.5f, 0}}};
  // x mean 1, y mean 1.1666666 (the larger), height mean 3.1666667.
  EXPECT_EQ(colourIndexOf(t, rules(kPolygon, "square")), 14);  // 1.1666666 / 20 × 255 = 14.87
  EXPECT_EQ(colourIndexOf(t, rules(kPolygon, "")), 13);        // 12.67 rounds to 13
}

TEST(PatchColour, ADivisionByZeroEndsTheRun) {
  ColourRules flat = rules(kPolygon, "");
  flat.heights = {0, 0, 0};
  EXPECT_THROW(colourIndexOf(around(1, 1, 0), flat), Fault);  // with or without a map
  ColourRules flatTriangles = flat;
  flatTriangles.source = kTriangle;
  EXPECT_EQ(colourIndexOf(around(1, 1, 0), flatTriangles), 0);  // no map: never divided by
  flatTriangles.withMap = true;
  EXPECT_THROW(colourIndexOf(around(1, 1, 0), flatTriangles), Fault);
  flatTriangles.withMap = false;
  flatTriangles.radialColouring = true;
  EXPECT_THROW(colourIndexOf(around(1, 1, 0), flatTriangles), Fault);  // the height share's range is 0

  ColourRules noExtent = rules(kPolygon, "square");
  noExtent.xMax = 0;
  EXPECT_THROW(colourIndexOf(around(2, 1, 0), noExtent), Fault);
  EXPECT_EQ(colourIndexOf(around(1, 2, 0), noExtent), 25);  // the y rule does not divide by it
}

TEST(PatchColour, AHeightIndexOutsideTheWholeNumberRangeEndsTheRun) {
  ColourRules tiny = rules(kPolygon, "");
  tiny.heights.heightStep = 0.0001f;
  EXPECT_EQ(colourIndexOf(around(0, 0, 3), tiny), 255);
  EXPECT_THROW(colourIndexOf(around(0, 0, 4), tiny), Fault);  // 40000
}

}  // namespace
}  // namespace morwenth
