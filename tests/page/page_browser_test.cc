// The -html pages as a user opens them: from file://, by a double-click, in
// headless Chromium. Each bundled example line's page must show its scene
// (state "shown") with no request beyond itself and no console error, draw
// what it says it draws, and draw POV-Ray's picture of the same directory as
// the three.js check judges it; among them -compress and -instances pages,
// and a page whose object name is markup.
// ctest labels: client chromium node povray

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/client_scenes.h"
#include "support/page_client.h"
#include "support/povray.h"
#include "support/scratch.h"
#include "support/three_client.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

TEST(PagesInChromium, EveryExampleShownAsPovRayDrawsIt) {
  MORWENTH_REQUIRE_THREE();
  MORWENTH_REQUIRE_POVRAY();
  testkit::expectExamplePagesShown(testkit::PageBrowser::chromium);
}

TEST(PagesInChromium, MarkupInTheObjectNameShownAsText) {
  MORWENTH_REQUIRE_THREE();
  ScratchDir dir;
  testkit::copyExample(dir, "surface-ray");
  const std::string name = "a<b>&c";
  fs::rename(dir.path() / "hills.ray", dir.path() / (name + ".ray"));
  std::string info = dir.read("info.txt");
  for (std::size_t at; (at = info.find("hills.ray)")) != std::string::npos;) info.replace(at, 9, name + ".ray");
  dir.write("info.txt", info);
  const testkit::RunResult result = testkit::runIn(dir, "gltf -html");
  ASSERT_EQ(result.status, 0) << result.err;
  const testkit::PageRun run =
      testkit::openPages({dir.path() / (name + ".html")}, testkit::kClientWidth, testkit::kClientHeight);
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.views.size(), 1u) << run.output;
  EXPECT_EQ(run.views[0].state, "shown");
  EXPECT_TRUE(run.views[0].errors.empty()) << run.output;
  EXPECT_EQ(run.views[0].facts, name + ": 128 triangles, 1 draw call");
}

// A drag turns the view and the wheel zooms it about the look-at point;
// Home, R and the button each bring back the file's own view, pixel for
// pixel.
TEST(PagesInChromium, TurnedAndZoomedThenBackToTheFilesView) {
  MORWENTH_REQUIRE_THREE();
  ScratchDir dir;
  testkit::copyExample(dir, "lsystem-pov-inc");
  ASSERT_EQ(testkit::runIn(dir, "gltf -compress -html").status, 0);
  const testkit::PageRun run =
      testkit::openPages({dir.path() / "tree.html"}, testkit::kClientWidth, testkit::kClientHeight);
  ASSERT_EQ(run.views.size(), 1u) << run.output;
  const testkit::PageView& view = run.views[0];
  const long pixels = testkit::kClientWidth * testkit::kClientHeight;
  EXPECT_GT(view.turned, pixels / 100) << run.output;
  EXPECT_GT(view.zoomed, pixels / 100) << run.output;
  EXPECT_EQ(view.homeKey, 0) << run.output;
  EXPECT_EQ(view.rKey, 0) << run.output;
  EXPECT_EQ(view.homeButton, 0) << run.output;
}

// A browser that cannot show the scene says so in words, and the state
// says why: one without WebGL, and a page whose file is damaged.
TEST(PagesInChromium, WhatCannotBeShownIsSaidInWords) {
  MORWENTH_REQUIRE_THREE();
  ScratchDir dir;
  testkit::copyExample(dir, "surface-ray");
  ASSERT_EQ(testkit::runIn(dir, "gltf -compress -html").status, 0);
  std::string page = dir.read("hills.html");
  const std::size_t carried = page.find("id=\"glb\">") + 10;
  page.replace(carried, 16, "AAAAAAAAAAAAAAAA");  // no glTF header any more
  dir.write("damaged.html", page);
  const testkit::PageRun damaged =
      testkit::openPages({dir.path() / "damaged.html"}, testkit::kClientWidth, testkit::kClientHeight);
  ASSERT_EQ(damaged.views.size(), 1u) << damaged.output;
  EXPECT_EQ(damaged.views[0].state.rfind("failed:_the_scene's_file_could_not_be_read", 0), 0u)
      << damaged.views[0].state;
  EXPECT_EQ(damaged.views[0].said.rfind("The scene cannot be shown: the scene's file could not be read", 0), 0u)
      << damaged.views[0].said;
  EXPECT_TRUE(damaged.views[0].requests.empty());
  const testkit::PageRun blind =
      testkit::openPages({dir.path() / "hills.html"}, testkit::kClientWidth, testkit::kClientHeight, false);
  ASSERT_EQ(blind.views.size(), 1u) << blind.output;
  EXPECT_EQ(blind.views[0].state, "failed:_this_browser_has_no_WebGL_2,_which_drawing_the_scene_needs");
  EXPECT_EQ(blind.views[0].said,
            "The scene cannot be shown: this browser has no WebGL 2, which drawing the scene needs.");
}

}  // namespace
}  // namespace morwenth
