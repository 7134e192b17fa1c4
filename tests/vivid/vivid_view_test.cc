/*
 * Writes an info.txt from a fixture into a scratch directory, runs readVividView on it and checks
 * the view, the console echo and the armed failure end. The expected echo is built from the same
 * fixture, so an edited field changes both sides.
 */
#include "vivid/vivid_view.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/scratch.h"
#include "text/number_text.h"

namespace morwenth {
namespace {

using testkit::InfoFixture;
using testkit::ScratchDir;

// The echo of an info.txt as the ViVid roads show it: one empty line at the end.
std::string vividEcho(const InfoFixture& fixture) {
  std::vector<std::string> lines = testkit::infoLines(fixture);
  std::string echo = "reading file......\n\n\n";
  // Indexes 0 to 16 are left out of the echo.
  for (std::size_t i = 17; i < lines.size(); ++i) echo += lines[i] + "\n";
  return echo + "\n";
}

// No separator is needed: a non-negative number brings a leading space, a negative one its minus.
std::string forms(const Point3& p) { return stringForm(p.x) + stringForm(p.y) + stringForm(p.z); }

struct ViewRun {
  explicit ViewRun(const InfoFixture& fixture) { dir.write("info.txt", testkit::infoText(fixture)); }
  ScratchDir dir;
  Console console = Console::transcript();
  // Declared last because members initialize in order and this one uses dir and console.
  morwenth::Run run{dir.path(), console, testkit::testClock()};
};

TEST(VividView, ValuesCutToThreeDecimalsUpInDegreesAndTheAngle) {
  InfoFixture fixture;
  fixture.nameField = "tree.vol)";
  fixture.extentMin = "-2.0001 -3 -1)";
  fixture.extentMax = "2.9999 3 9)";
  fixture.from = "-1.2345 2.9999 0.0005)";
  fixture.at = "1.0009 -0.0001 3)";
  fixture.up = "1 -1 0.5)";
  fixture.line10 = "1";
  fixture.line26 = "2";
  ViewRun r(fixture);
  VividView view = readVividView(r.run);
  // Cutting goes downward, not toward zero: -2.0001 becomes -2.001, while 2.9999 becomes 2.999.
  EXPECT_EQ(forms(view.info.extentMin), "-2.001-3-1");
  EXPECT_EQ(forms(view.info.extentMax), " 2.999 3 9");
  EXPECT_EQ(forms(view.info.fromPoint), "-1.235 2.999 0");
  EXPECT_EQ(forms(view.info.lookAt), " 1-.001 3");
  EXPECT_EQ(forms(view.info.upVector), " 57.295-57.296 28.647");  // 180 / 3.141592, cut down
  EXPECT_EQ(stringForm(view.viewAngle), " 25");
  EXPECT_EQ(view.sceneFileName, "tree.v");
  EXPECT_EQ(view.objectFileName, "tree.vo");
  EXPECT_EQ(r.console.out(), vividEcho(fixture));
  EXPECT_EQ(r.run.armed, FailureEnd::infoFile);
}

TEST(VividView, AZeroViewWidthFailsAfterTheWholeEcho) {
  InfoFixture fixture;
  fixture.line26 = "0";
  ViewRun r(fixture);
  EXPECT_THROW(readVividView(r.run), Fault);
  // The throw must not cost any echoed line.
  EXPECT_EQ(r.console.out(), vividEcho(fixture));
  EXPECT_EQ(r.run.armed, FailureEnd::infoFile);
}

}  // namespace
}  // namespace morwenth
