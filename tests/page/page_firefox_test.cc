// The -html pages in Firefox (Debian's firefox-esr, headless, WebGL through
// Mesa's software EGL), opened from file:// as in Chromium and judged alike.
// ctest labels: client firefox node povray

#include <gtest/gtest.h>

#include "support/page_client.h"
#include "support/povray.h"

namespace morwenth {
namespace {

TEST(PagesInFirefox, EveryExampleShownAsPovRayDrawsIt) {
  MORWENTH_REQUIRE_FIREFOX();
  MORWENTH_REQUIRE_POVRAY();
  testkit::expectExamplePagesShown(testkit::PageBrowser::firefox);
}

}  // namespace
}  // namespace morwenth
