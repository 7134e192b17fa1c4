#ifndef MORWENTH_TESTS_SUPPORT_BLENDER_RENDER_H_
#define MORWENTH_TESTS_SUPPORT_BLENDER_RENDER_H_

// Opens a glTF file in the Blender installed on this machine, headless, and
// renders it from the file's own camera: what a user importing it would see.

#include <filesystem>
#include <string>

#include "support/outline_mask.h"

namespace morwenth::testkit {

// The blender command, or empty when it (or the numpy its glTF importer
// needs) is not installed.
std::string findBlender();

struct BlenderRender {
  int status = -1;
  std::string output;    // Blender's messages; the script's "imported: ..." line among them
  std::string imported;  // that line
  Outline outline;       // outline renders only
};

// The file's outline at width × height (pixel centres, transparent film).
BlenderRender blenderOutline(const std::filesystem::path& glb, int width, int height);

}  // namespace morwenth::testkit

// Skips the test with a visible message where Blender cannot be had.
#define MORWENTH_REQUIRE_BLENDER()                                                                    \
  do {                                                                                                \
    if (::morwenth::testkit::findBlender().empty())                                                   \
      GTEST_SKIP() << "Blender is not installed (apt-get install blender python3-numpy); not opened"; \
  } while (0)

#endif  // MORWENTH_TESTS_SUPPORT_BLENDER_RENDER_H_
