#ifndef MORWENTH_TESTS_SUPPORT_THREE_CLIENT_H_
#define MORWENTH_TESTS_SUPPORT_THREE_CLIENT_H_

// Opens glTF files with three.js's loader in a headless Chromium (npm's
// three and puppeteer-core, as scripts/test installs them), the way a web
// viewer built on three.js would, and renders each from its own camera.

#include <filesystem>
#include <string>
#include <vector>

#include "support/outline_mask.h"

namespace morwenth::testkit {

// The node_modules folder that holds three and puppeteer-core:
// MORWENTH_NODE_MODULES, else the one scripts/test fills under build/.
// Empty, like the other finders, when a part is missing.
std::filesystem::path threeModules();
// Why the three.js check cannot run here, or empty when it can.
std::string threeMissing();

struct ThreeView {
  std::filesystem::path file;
  int meshes = 0, instancedMeshes = 0, instances = 0, cameras = 0, lights = 0;
  Outline outline;
};

struct ThreeRun {
  int status = -1;
  std::string output;            // node's and the page's messages
  std::vector<ThreeView> views;  // one for each file opened, in order
};

// Opens every file in one browser at width × height.
ThreeRun openInThree(const std::vector<std::filesystem::path>& files, int width, int height);

}  // namespace morwenth::testkit

// Skips the test with a visible message where three.js cannot be run.
#define MORWENTH_REQUIRE_THREE()                                                                           \
  do {                                                                                                     \
    const std::string missing = ::morwenth::testkit::threeMissing();                                       \
    if (!missing.empty()) GTEST_SKIP() << missing << "; three.js not run (bash scripts/test installs it)"; \
  } while (0)

#endif  // MORWENTH_TESTS_SUPPORT_THREE_CLIENT_H_
