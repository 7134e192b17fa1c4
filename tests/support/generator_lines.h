#ifndef MORWENTH_TESTS_SUPPORT_GENERATOR_LINES_H_
#define MORWENTH_TESTS_SUPPORT_GENERATOR_LINES_H_

// Runs generator lines through a translation into a real file, so tests see
// exactly the bytes a road would write.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lsystem/line_context.h"
#include "support/line_writers.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"

namespace morwenth::testkit {

// Translates the lines one after the other into a fresh file and gives back
// what the file holds once completed.
std::string translateLines(LineTranslation translation, LineContext& context, const std::vector<std::string>& lines);

// Map texts that name their own index ("diff entry 17}" for ViVid,
// "pigment { entry 17}" for POV-Ray), so a test sees which was picked.
MapTexts markedMapTexts(bool pov);

// What a translation sees in these tests: no option set, the extent (-2, -3,
// -1) to (2, 3, 9), and marked map texts for each target at hand. The ViVid
// translation is used until a test sets `pov`.
struct LineFixture : ::testing::Test {
  LineFixture(LineTranslation forVivid, LineTranslation forPov) : vivid(forVivid), povRay(forPov) {}
  std::string translate(const std::vector<std::string>& lines) { return translateLines(translation(), context, lines); }
  std::string translate(std::string_view line) { return translate(std::vector<std::string>{std::string(line)}); }
  // Translates the `good` lines, then `bad`, which must fault; gives back
  // what the file holds, which should be the good lines' text alone.
  std::string translateUntilFault(const std::vector<std::string>& good, std::string_view bad);

  LineTranslation translation() const { return pov ? povRay : vivid; }

  LineTranslation vivid, povRay;
  bool pov = false;
  RunOptions options;
  LineContext context{options, {-2, -3, -1}, {2, 3, 9}};
  MapTexts vividMap = markedMapTexts(false);
  MapTexts povMap = markedMapTexts(true);
};

// A branch as the generator writes it: blanks inside the braces, the scale
// before the rotations.
inline constexpr std::string_view kBranch =
    "object { l_base finish { t_base } pigment { col_2 } scale <0.5, 2, 0.5> "
    "rotate <0, 0, 30> rotate <10, 45, 0> translate <1.23456, -2.5, 3> }";

// A leaf as the generator writes it.
inline constexpr std::string_view kLeaf =
    "triangle { <1.23456, 2, -3> , <4, 5, 6> , <7, 8, 9> finish { t_leaf } pigment { col_4 } }";

// Branch lines through either tracer's translation.
struct CylinderTest : LineFixture {
  CylinderTest() : LineFixture(translateCylinderToVivid, translateCylinderToPov) {}
};

// Leaf lines through either tracer's translation.
struct TriangleTest : LineFixture {
  TriangleTest() : LineFixture(translateTriangleToVivid, translateTriangleToPov) {}
};

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_GENERATOR_LINES_H_
