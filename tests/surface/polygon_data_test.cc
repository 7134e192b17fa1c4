#include "surface/polygon_data.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "support/scratch.h"
#include "surface/data_pieces.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// The expected values have exact binary forms, so they can be compared without a tolerance.
TEST(ParseVertexText, ReadsThreeNumbersEachAfterOneOrTwoBlanks) {
  struct Case {
    const char* text;
    double a, b, c;
  } cases[] = {
      {"1.5 2 -1 ", 1.5, 2, -1},
      {"1  2  3 ", 1, 2, 3},
      {"1  2 3 ", 1, 2, 3},
      {"1 2 3  ", 1, 2, 3},
      {"-3 3 -1 what follows is ignored", -3, 3, -1},
      {".25 -1e2 7 ", 0.25, -100, 7},
      // Three blanks: the pieces no longer line up with the numbers; the second
      // piece holds only a blank.
      {"1   2   3 ", 1, 0, 2},
  };
  for (const Case& c : cases) {
    VertexNumbers v = parseVertexText(c.text);
    EXPECT_EQ(v.a, c.a) << c.text;
    EXPECT_EQ(v.b, c.b) << c.text;
    EXPECT_EQ(v.c, c.c) << c.text;
  }
}

// Each number needs a blank after it, the last one too: "1  2  3" holds four blanks and still
// faults, because nothing follows the 3.
TEST(ParseVertexText, ALineWithoutItsThreeBlanksFaults) {
  for (const char* text : {"1 2 3", "1 2", "123", " ", "1  2  3"}) {
    EXPECT_THROW(parseVertexText(text), Fault) << '"' << text << '"';
  }
}

// One first pass over `content` as tree.ray, in a run of its own.
struct Scan {
  // When this is set, `range` still has its default value and says nothing about the data.
  bool faulted = false;
  HeightRange range;
  std::string out;
  FailureEnd armed = FailureEnd::none;
  std::string dataFileName;
};

Scan scanIn(const ScratchDir& dir) {
  Console console = Console::transcript(std::nullopt, /*markColours=*/true);
  morwenth::Run run(dir.path(), console, testkit::testClock());
  Scan scan;
  try {
    scan.range = scanDataHeights(run, "tree.ray", TriangleSource::polygonData).heights;
  } catch (const Fault&) {
    scan.faulted = true;
  }
  scan.out = console.out();
  scan.armed = run.armed;
  scan.dataFileName = run.dataFileName;
  return scan;
}

TEST(ScanPolygonHeights, TheRangeOfVertexHeightsAlwaysReachesZero) {
  struct Case {
    const char* what;
    std::string content;
    float heightMin, heightMax;
  } cases[] = {
      // Heights (the third number plus one) between 5 and 6.
      {"heights between 5 and 6", "0 0 4 \r\n1 0 4.5 \r\n0 1 5 \r\n", 0, 6},
      {"heights below 0", "0 0 -3 \r\n1 0 1 \r\n0 1 -1 \r\n", -2, 2},
      // Each line counts alone, whatever group of three it falls in.
      {"four vertex lines", "{ part\r\n0 0 1 \r\n0 0 2 \r\n0 0 3 \r\n0 0 9 \r\n", 0, 10},
      {"lines holding { and one vertex line", "{\r\n\r\n9 9 9 {\r\n0 0 -3 \r\nx { x\r\n", -2, 0},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("tree.ray", c.content);
    Scan scan = scanIn(dir);
    ASSERT_FALSE(scan.faulted) << c.what;
    EXPECT_EQ(scan.range.heightMin, c.heightMin) << c.what;
    EXPECT_EQ(scan.range.heightMax, c.heightMax) << c.what;
    float oneIn255 = 1.0f / 255.0f;
    float step = static_cast<float>((static_cast<double>(c.heightMax) - c.heightMin) * oneIn255);
    EXPECT_EQ(scan.range.heightStep, step) << c.what;
    EXPECT_EQ(scan.out, "{14}Reading ({12}tree.ray{14}).........\n") << c.what;
  }
}

TEST(ScanPolygonHeights, FromItsStartFailuresNameTheDataFile) {
  struct Case {
    const char* what;
    const char* content;  // null: no data file
  } cases[] = {
      {"missing data file", nullptr},
      {"a vertex line without its third blank", "0 0 1 \r\n0 0 2\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // With null content nothing is written, so the scan meets a folder without tree.ray.
    if (c.content != nullptr) dir.write("tree.ray", c.content);
    Scan scan = scanIn(dir);
    EXPECT_TRUE(scan.faulted) << c.what;
    EXPECT_EQ(scan.armed, FailureEnd::dataFile) << c.what;
    EXPECT_EQ(scan.dataFileName, "tree.ray") << c.what;
    // The reading message is expected even for the absent file, so it has to be printed before the
    // failure.
    EXPECT_EQ(scan.out, "{14}Reading ({12}tree.ray{14}).........\n") << c.what;
  }
}

}  // namespace
}  // namespace morwenth
