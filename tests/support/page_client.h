#ifndef MORWENTH_TESTS_SUPPORT_PAGE_CLIENT_H_
#define MORWENTH_TESTS_SUPPORT_PAGE_CLIENT_H_

// Opens -html pages from file:// in headless Chromium (puppeteer-core of the
// npm clients, as for three.js), the way a double-click opens them, and
// reads back what each did: its state, what it drew, every request that left
// the page, its console errors and its picture.

#include <filesystem>
#include <string>
#include <vector>

#include "support/outline_mask.h"
#include "support/scratch.h"

namespace morwenth::testkit {

struct PageView {
  std::filesystem::path file;
  std::string state;                       // document.body.dataset.state, blanks as "_"
  std::uint64_t triangles = 0, calls = 0;  // what three.js counted in its first frame
  std::string facts;                       // the line the page shows of its scene
  std::string said;                        // what it says in words of a failure
  // Pixels that differ from the first frame after each of a user's moves.
  long turned = -1, homeKey = -1, zoomed = -1, rKey = -1, homeButton = -1;
  std::vector<std::string> requests;  // any beyond the page and its blob:/data: URLs
  std::vector<std::string> errors;    // the console's errors and the page's faults
  Outline outline;                    // its picture, covered where not black
};

struct PageRun {
  int status = -1;
  std::string output;
  std::vector<PageView> views;  // one for each page opened, in order
};

enum class PageBrowser { chromium, firefox };

// Why Debian's firefox-esr cannot open the pages here, or empty when it can
// (the npm clients drive it too).
std::string firefoxMissing();

// Opens every page in one browser, each in a window whose picture is width
// × height; without WebGL where `webgl` is false.
PageRun openPages(const std::vector<std::filesystem::path>& pages, int width, int height, bool webgl = true,
                  PageBrowser browser = PageBrowser::chromium);

// Converts every bundled example line of gltf with -html (and a -compress
// and an -instances page among them), opens the pages in `browser` and
// expects each shown with no request beyond itself and no console error,
// drawing what it says it draws, its picture POV-Ray's outline. Failures go
// to the running test.
void expectExamplePagesShown(PageBrowser browser);

}  // namespace morwenth::testkit

// Skips the test with a visible message where Firefox cannot be run.
#define MORWENTH_REQUIRE_FIREFOX()                                                            \
  do {                                                                                        \
    const std::string missing = ::morwenth::testkit::firefoxMissing();                        \
    if (!missing.empty()) GTEST_SKIP() << missing << "; the pages are not opened in Firefox"; \
  } while (0)

#endif  // MORWENTH_TESTS_SUPPORT_PAGE_CLIENT_H_
