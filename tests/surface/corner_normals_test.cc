#include "surface/corner_normals.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

// The normals the smoothing pass gathers from triangle data lines.
CornerNormals gathered(const std::string& lines) {
  testkit::ScratchDir dir;
  dir.write("t.raw", lines);
  TextReader data(dir.path() / "t.raw");
  return gatherCornerNormals(data, TriangleSource::triangleData);
}

void expectNormal(const Point3& n, float x, float y, float z) {
  EXPECT_EQ(n.x, x);
  EXPECT_EQ(n.y, y);
  EXPECT_EQ(n.z, z);
}

const Point3 kOwn{9, 9, 9};  // stands for the triangle's own normal

// Two triangles folded along the edge (0, 0, 0)-(0, 1, 0): one in the plane
// z = 0 (normal, turned round, (0, 0, -1)), one in x = 0 ((-1, 0, 0)).
TEST(CornerNormals, SharedCornersTakeTheNormalisedMeanTheOthersTheirOwn) {
  for (const char* firstCorner : {"0 0 0", "-0 0 0", "0.00009 0 0"}) {  // all one corner after the cut
    SCOPED_TRACE(firstCorner);
    const CornerNormals n = gathered(std::string(firstCorner) + " 1 0 0 0 1 0\r\n0 0 0 0 1 0 0 0 1\r\n");
    expectNormal(cornerNormal(n, {0, 0, 0}, kOwn), -.70711f, 0, -.70711f);
    expectNormal(cornerNormal(n, {0, 1, 0}, kOwn), -.70711f, 0, -.70711f);
    expectNormal(cornerNormal(n, {1, 0, 0}, kOwn), 9, 9, 9);
    expectNormal(cornerNormal(n, {0, 0, 1}, kOwn), 9, 9, 9);
  }
}

TEST(CornerNormals, DegenerateTrianglesAddNothingAndOppositeNormalsCancel) {
  // The second line has two equal corners, one of them shared.
  const CornerNormals lone = gathered("0 0 0 1 0 0 0 1 0\r\n0 0 0 0 0 0 5 5 5\r\n");
  expectNormal(cornerNormal(lone, {0, 0, 0}, kOwn), 9, 9, 9);
  // The same triangle both ways round: the mean has no direction.
  const CornerNormals cancelled = gathered("0 0 0 1 0 0 0 1 0\r\n0 0 0 0 1 0 1 0 0\r\n");
  expectNormal(cornerNormal(cancelled, {1, 0, 0}, kOwn), 9, 9, 9);
  // A corner no triangle had keeps the triangle's own normal.
  expectNormal(cornerNormal(cancelled, {7, 7, 7}, kOwn), 9, 9, 9);
}

// A fan of slanted triangles around (0, 0, 0), in file order and turned
// round: the sums are exact, so the order they are added in changes nothing.
TEST(CornerNormals, TheOrderOfTheTrianglesChangesNothing) {
  const std::vector<std::string> fan = {
      "0 0 0 1 0 0.3 0.7 0.7 0.11\r\n",   "0 0 0 0.7 0.7 0.11 0 1 -0.25\r\n", "0 0 0 0 1 -0.25 -0.6 0.8 0.9\r\n",
      "0 0 0 -0.6 0.8 0.9 -1 0 0.05\r\n", "0 0 0 -1 0 0.05 0.2 -1 0.4\r\n",   "0 0 0 0.2 -1 0.4 1 0 0.3\r\n",
  };
  std::string forward, backward;
  for (std::size_t i = 0; i < fan.size(); ++i) {
    forward += fan[i];
    backward += fan[fan.size() - 1 - i];
  }
  const CornerNormals a = gathered(forward), b = gathered(backward);
  for (const Point3& corner : {Point3{0, 0, 0}, Point3{1, 0, 0.3f}, Point3{-0.6f, 0.8f, 0.9f}}) {
    const Point3 na = cornerNormal(a, cutCorners({{corner, corner, corner}}).v[0], kOwn);
    const Point3 nb = cornerNormal(b, cutCorners({{corner, corner, corner}}).v[0], kOwn);
    EXPECT_NE(na.x, 9);
    EXPECT_EQ(na.x, nb.x);
    EXPECT_EQ(na.y, nb.y);
    EXPECT_EQ(na.z, nb.z);
  }
}

// Many corners, so the table grows several times; each keeps its own sum.
TEST(CornerNormals, AGrowingTableKeepsEveryCorner) {
  std::string lines;
  const int cells = 60;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const std::string a = std::to_string(i) + " " + std::to_string(j) + " 0 ";
      const std::string b = std::to_string(i + 1) + " " + std::to_string(j) + " 0 ";
      const std::string c = std::to_string(i) + " " + std::to_string(j + 1) + " 0";
      lines += a + b + c + "\r\n";
    }
  }
  const CornerNormals n = gathered(lines);
  EXPECT_EQ(cornerCount(n), static_cast<std::size_t>(cells * cells + 2 * cells));
  EXPECT_GT(cornerNormalsBytes(n), cornerCount(n) * sizeof(CornerNormals::Entry));
  // A flat grid: the shared corners face as each triangle does.
  expectNormal(cornerNormal(n, {30, 30, 0}, kOwn), 0, 0, -1);
  expectNormal(cornerNormal(n, {0, 0, 0}, kOwn), 9, 9, 9);  // one triangle only
}

// The smoothing pass's workers add to one table side by side: a slanted
// grid's triangles added by four threads at once give every corner the
// normal one thread gives it.
TEST(CornerNormals, ThreadsAddingAtOnceGiveTheSumsOfOne) {
  const int cells = 80;
  std::vector<Triangle> cuts;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      const auto x = static_cast<float>(i), y = static_cast<float>(j);
      const auto h = [](float u, float v) { return 0.01f * u * u - 0.02f * v; };
      cuts.push_back(
          cutCorners({{Point3{x, y, h(x, y)}, Point3{x + 1, y, h(x + 1, y)}, Point3{x, y + 1, h(x, y + 1)}}}));
      cuts.push_back(cutCorners(
          {{Point3{x + 1, y, h(x + 1, y)}, Point3{x + 1, y + 1, h(x + 1, y + 1)}, Point3{x, y + 1, h(x, y + 1)}}}));
    }
  }
  CornerNormals one, four;
  for (const Triangle& t : cuts) addTriangleNormal(one, t, *unitNormal(t));
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < 4; ++k) {
    threads.emplace_back([&, k] {
      CornerBatch batch(four);  // as a worker adds, taken in now and then
      for (std::size_t i = k; i < cuts.size(); i += 4) {
        addTriangleNormal(batch, cuts[i], *unitNormal(cuts[i]));
        if (i % 97 == 0) flushCorners(batch);
      }
      flushCorners(batch);
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_EQ(cornerCount(four), cornerCount(one));
  for (const Triangle& t : cuts) {
    for (const Point3& corner : t.v) {
      const Point3 a = cornerNormal(one, corner, kOwn), b = cornerNormal(four, corner, kOwn);
      ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z);
    }
  }
}

}  // namespace
}  // namespace morwenth
