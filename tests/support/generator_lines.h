#ifndef MORWENTH_TESTS_SUPPORT_GENERATOR_LINES_H_
#define MORWENTH_TESTS_SUPPORT_GENERATOR_LINES_H_

// Runs generator lines through a translation into a real file, so tests see
// exactly the bytes a road would write.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lsystem/line_context.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"

namespace morwenth::testkit {

using LineTranslation = void (*)(LineContext&, std::string_view, TextWriter&);

// Translates the lines one after the other into a fresh file and gives back
// what the file holds once committed.
std::string translateLines(LineTranslation translation, LineContext& context,
                           const std::vector<std::string>& lines);

// A colour map whose entries name their own index ("diff entry 17}" for
// ViVid, "pigment { entry 17}" for POV-Ray), so a test sees which was picked.
ColourMap markedColourMap(bool pov);

// What a translation sees in these tests: no option set, the extent (-2, -3,
// -1) to (2, 3, 9), and a marked map for each target at hand.
struct LineFixture : ::testing::Test {
  explicit LineFixture(LineTranslation t) : translation(t) {}
  std::string translate(const std::vector<std::string>& lines) { return translateLines(translation, context, lines); }
  std::string translate(std::string_view line) { return translate(std::vector<std::string>{std::string(line)}); }
  // Translates the `good` lines, then `bad`, which must fault; gives back
  // what the file holds, which should be the good lines' text alone.
  std::string translateUntilFault(const std::vector<std::string>& good, std::string_view bad);

  LineTranslation translation;
  RunOptions options;
  LineContext context{options, {-2, -3, -1}, {2, 3, 9}};
  ColourMap vividMap = markedColourMap(false);
  ColourMap povMap = markedColourMap(true);
};

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_GENERATOR_LINES_H_
