#include "vivid/patch_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "placing/output_file.h"
#include "support/scratch.h"
#include "text/number_text.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::ScratchDir;

Triangle triangle(Point3 a, Point3 b, Point3 c) { return Triangle{{a, b, c}}; }

// The object text writePatch gives for the triangles, with the counts.
struct Written {
  std::string text;
  std::uint64_t patches = 0, degenerate = 0;
};

Written writeAll(std::initializer_list<Triangle> triangles, const MapTexts* map = nullptr, int colourIndex = 0) {
  ScratchDir dir;
  Written w;
  {
    TextWriter out = openOutputWriter(dir.path(), "t.vo");
    PatchOutput to(out, map);
    for (const Triangle& t : triangles) writePatch(to, t, colourIndex);
    writePatchCountLine(to);
    out.complete();
    w.patches = to.patchCount;
    w.degenerate = to.degenerateCount;
  }
  w.text = dir.read("t.vo");
  return w;
}

TEST(PatchWriter, ATriangleBecomesThreePatchLinesWithItsTurnedUnitNormal) {
  // The vertex lines 0 0 0, 1 0 0 and 0 1 1 after the vertex transform; the
  // second corner's y is the negated zero the transform makes of 0.
  Written w = writeAll({triangle({0, -0.0f, 1}, {1, -0.0f, 1}, {0, -1, 2})});
  EXPECT_EQ(w.text, crlf({"patch { vertex  0  0  1  normal  0  .7071  .7071 ",
                          "        vertex  1  0  1  normal  0  .7071  .7071 ",
                          "        vertex  0 -1  2  normal  0  .7071  .7071 }", "//  Number of polygon's = 1 "}));
}

TEST(PatchWriter, NormalComponentsAreCutToFiveDecimalsAndZeroHasNoMinus) {
  struct Case {
    Triangle t;
    Point3 normal;
  } cases[] = {
      // Lying flat, the normal points down once turned: x and y come out as
      // zeros of either sign.
      {triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 0, -1}},
      {triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), {0, 0, 1}},
      // 1/sqrt(3) = .57735026...: cut, not rounded; the negative ones go
      // down to the next five-decimal step.
      {triangle({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {-0.57736f, -0.57736f, -0.57736f}},
      {triangle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), {0.57735f, 0.57735f, 0.57735f}},
  };
  for (const Case& c : cases) {
    const std::optional<Point3> n = patchNormal(c.t);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->x, c.normal.x);
    EXPECT_EQ(n->y, c.normal.y);
    EXPECT_EQ(n->z, c.normal.z);
  }
  Written flat = writeAll({cases[0].t});
  EXPECT_EQ(testkit::linesOf(flat.text)[0], "patch { vertex  0  0  0  normal  0  0 -1 ");
  EXPECT_TRUE(std::signbit(patchNormal(cases[0].t)->x));  // written as " 0 " all the same
}

TEST(PatchWriter, DegenerateTrianglesAreCountedAndLeftOut) {
  const Triangle twoEqual = triangle({1, 2, 3}, {1, 2, 3}, {4, 5, 6});
  const Triangle inALine = triangle({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  // Distinct corners that the cut to four decimals makes one.
  const Triangle cutTogether = triangle({0.00001f, 0, 0}, {0.00002f, 0, 0}, {0.00003f, 0, 0});
  EXPECT_FALSE(patchNormal(twoEqual));
  EXPECT_FALSE(patchNormal(inALine));
  Written w = writeAll({twoEqual, inALine, cutTogether, triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0})});
  EXPECT_EQ(w.degenerate, 3u);
  EXPECT_EQ(w.patches, 1u);
  EXPECT_EQ(testkit::linesOf(w.text).size(), 4u);
  EXPECT_EQ(testkit::linesOf(w.text).back(), "//  Number of polygon's = 1 ");
}

TEST(PatchWriter, WithAMapEachPatchComesAfterItsSurfaceLine) {
  MapTexts map;
  map[7] = "surface {f_base  diff 1 .5019 0}";
  Written w = writeAll({triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), triangle({0, 0, 0}, {0, 0, 0}, {0, 1, 0})}, &map, 7);
  const std::vector<std::string> lines = testkit::linesOf(w.text);
  ASSERT_EQ(lines.size(), 5u);  // nothing at all for the degenerate one
  EXPECT_EQ(lines[0], "surface {f_base  diff 1 .5019 0}");
  EXPECT_EQ(lines[1].substr(0, 15), "patch { vertex ");
}

TEST(PatchWriter, EveryNumberReadsAsItsPrintFormAcrossManyTriangles) {
  // Corners from a small set (met again and again, as on a surface) and
  // from anywhere (the kept forms are pushed out and slots shared), each
  // line checked against the module's own print forms.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> pool(0, 300);
  std::uniform_real_distribution<float> anywhere(-2000, 2000);
  auto coordinate = [&] { return random() % 2 == 0 ? static_cast<float>(pool(random)) * 0.37f : anywhere(random); };
  std::vector<Triangle> triangles;
  for (int i = 0; i < 20000; ++i) {
    Triangle t;
    for (Point3& v : t.v) v = {coordinate(), coordinate(), coordinate()};
    triangles.push_back(t);
  }
  ScratchDir dir;
  {
    TextWriter out = openOutputWriter(dir.path(), "t.vo");
    PatchOutput to(out, nullptr);
    for (const Triangle& t : triangles) writePatch(to, t, 0);
    out.complete();
  }
  const std::vector<std::string> lines = testkit::linesOf(dir.read("t.vo"));
  std::size_t line = 0;
  for (const Triangle& t : triangles) {
    const Triangle cut = cutCorners(t);
    const std::optional<Point3> n = patchNormal(cut);
    if (!n) continue;
    const std::string normal = " normal " + printForm(n->x) + printForm(n->y) + printForm(n->z);
    for (int i = 0; i < 3; ++i, ++line) {
      ASSERT_LT(line, lines.size());
      const std::string expected = (i == 0 ? "patch { vertex " : "        vertex ") + printForm(cut.v[i].x) +
                                   printForm(cut.v[i].y) + printForm(cut.v[i].z) + normal + (i == 2 ? "}" : "");
      ASSERT_EQ(lines[line], expected);
    }
  }
  EXPECT_EQ(line, lines.size());
}

TEST(PatchWriter, CountsPastTheSinglesExactRangeShowAsTheNearestSingle) {
  EXPECT_EQ(countValue(16777216), 16777216.0f);
  EXPECT_EQ(countValue(16777217), 16777216.0f);
  EXPECT_EQ(countValue(16777219), 16777220.0f);
}

}  // namespace
}  // namespace morwenth
