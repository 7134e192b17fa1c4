#ifndef MORWENTH_TESTS_SUPPORT_POVRAY_H_
#define MORWENTH_TESTS_SUPPORT_POVRAY_H_

// Renders a scene with the POV-Ray installed on this machine, so tests can
// check that what MorWenth writes is a scene the tracer really reads.

#include <filesystem>
#include <string>
#include <vector>

namespace morwenth::testkit {

// The povray command, or empty when it is not installed.
std::string findPovray();

// A rendered picture, 8 bits a channel, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // width × height × 3
};

struct RenderResult {
  int status = -1;     // povray's exit status
  std::string output;  // what it printed (both streams)
  bool imageWritten = false;
  Picture picture;  // renderPicture only
};

// Renders `scene` (a file in `dir`, which must lie under the system's
// temporary directory: the tracer's own configuration only allows reads
// there) at a small size into `dir`/render.png, with `options` added
// (for example "+MV2.0").
RenderResult renderScene(const std::filesystem::path& dir, const std::string& scene,
                         const std::vector<std::string>& options = {});

// The same, as a PPM file read back into `picture`.
RenderResult renderPicture(const std::filesystem::path& dir, const std::string& scene,
                           const std::vector<std::string>& options = {});

// True when POV-Ray's output holds a parse warning or a possible parse
// error, which a scene for POV-Ray 3.7 must never cause.
bool hasParseWarning(const std::string& output);

}  // namespace morwenth::testkit

// Skips the test with a visible message where POV-Ray cannot be had.
#define MORWENTH_REQUIRE_POVRAY()                                                        \
  do {                                                                                   \
    if (::morwenth::testkit::findPovray().empty())                                       \
      GTEST_SKIP() << "POV-Ray is not installed (apt-get install povray); not rendered"; \
  } while (0)

#endif  // MORWENTH_TESTS_SUPPORT_POVRAY_H_
