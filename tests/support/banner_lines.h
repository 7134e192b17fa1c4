#ifndef MORWENTH_TESTS_SUPPORT_BANNER_LINES_H_
#define MORWENTH_TESTS_SUPPORT_BANNER_LINES_H_

// The comment block every scene file opens with, as a test run writes it
// (testClock() dates it): the one copy of its text in the tests, so a test
// of a scene spells out only what is its own.

#include <string>
#include <string_view>
#include <vector>

namespace morwenth::testkit {

enum class Banner {
  pov,       // a scene written for POV-Ray 2.0
  pov37,     // one written for POV-Ray 3.7 (the mesh road, -pov37)
  nodewick,  // the L-system scene, whose title is its fixed name
  vivid,
};

// Its 15 lines, the two empty ones at its end included, then `after`;
// `sceneFileName` titles every kind but nodewick.
std::vector<std::string> bannerLines(Banner kind, std::string_view sceneFileName, std::string_view dataFileName,
                                     const std::vector<std::string>& after = {});

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_BANNER_LINES_H_
