// Every command line of every bundled example (its RUN file), converted in a
// scratch copy; every ViVid scene it writes is read as ViVid would read it,
// and must show the object: up is z as in the viewer, every object point
// within the view, the look-at point in the middle of the object.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "support/vivid_reader.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::Vec3;
using testkit::VividReading;

struct ExampleRun {
  std::string example;
  std::string words;
};

std::vector<ExampleRun> exampleRuns() {
  std::vector<ExampleRun> runs;
  for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples")) {
    std::ifstream list(entry.path() / "RUN");
    for (std::string line; std::getline(list, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      runs.push_back({entry.path().filename().string(), line});
    }
  }
  std::sort(runs.begin(), runs.end(), [](const ExampleRun& a, const ExampleRun& b) {
    return a.example != b.example ? a.example < b.example : a.words < b.words;
  });
  return runs;
}

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 unit(const Vec3& v) {
  double n = std::sqrt(dot(v, v));
  return {v[0] / n, v[1] / n, v[2] / n};
}

// What the picture of a read scene shows: up along +z, every point inside
// the view (the angle across, the angle over the aspect up and down), and
// the look-at point near the middle of the points' box.
void expectTheObjectInView(const VividReading& r) {
  ASSERT_EQ(r.studios, 1);
  ASSERT_FALSE(r.points.empty());
  EXPECT_TRUE(r.up[0] == 0 && r.up[1] == 0 && r.up[2] > 0) << "up is z";
  const Vec3 forward = unit(minus(r.at, r.from));
  const Vec3 right = unit(cross(forward, r.up));
  const Vec3 up = cross(right, forward);
  const double across = std::tan(r.angle / 2 * M_PI / 180), over = across / r.aspect;
  Vec3 low = r.points[0], high = r.points[0];
  for (const Vec3& p : r.points) {
    const Vec3 d = minus(p, r.from);
    const double depth = dot(d, forward);
    ASSERT_GT(depth, 0) << "a point behind the camera";
    EXPECT_LE(std::fabs(dot(d, right) / depth), across) << "a point beyond the left or right edge";
    EXPECT_LE(std::fabs(dot(d, up) / depth), over) << "a point beyond the top or bottom edge";
    for (int i = 0; i < 3; ++i) low[i] = std::min(low[i], p[i]), high[i] = std::max(high[i], p[i]);
  }
  const Vec3 middle = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  const Vec3 d = minus(middle, r.from);
  const double depth = dot(d, forward);
  EXPECT_LE(std::hypot(dot(d, right), dot(d, up)) / depth, across / 4) << "the object away from the middle";
}

TEST(VividExamples, EveryViVidSceneOfTheBundledExamplesReadsAndShowsTheObject) {
  int scenes = 0;
  for (const ExampleRun& run : exampleRuns()) {
    SCOPED_TRACE(run.example + ": morwenth " + run.words);
    testkit::ScratchDir dir;
    for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples" / run.example)) {
      if (entry.path().filename() != "RUN") fs::copy(entry.path(), dir.path());
    }
    testkit::RunResult result = testkit::runIn(dir, run.words);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const fs::path& scene : testkit::vividScenesIn(dir.path())) {
      ++scenes;
      VividReading reading = testkit::readVividScene(scene);
      EXPECT_EQ(reading.problemText(), "");
      EXPECT_EQ(reading.files.size(), 3u) << "the scene, color.vc and the object file";
      expectTheObjectInView(reading);
    }
  }
  EXPECT_GT(scenes, 0) << "no example wrote a ViVid scene";
}

}  // namespace
}  // namespace morwenth
