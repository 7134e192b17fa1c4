// The -html pages as a user opens them: from file://, by a double-click, in
// headless Chromium. Each bundled example line's page must show its scene
// (state "shown") with no request beyond itself and no console error, draw
// what it says it draws, and draw POV-Ray's picture of the same directory as
// the three.js check judges it; among them -compress and -instances pages,
// and a page whose object name is markup.
// ctest labels: client chromium node povray

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/client_scenes.h"
#include "support/outline_mask.h"
#include "support/page_client.h"
#include "support/povray.h"
#include "support/scratch.h"
#include "support/three_client.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

// A number the page's body states, as data-NAME="N".
std::uint64_t statedNumber(const ScratchDir& dir, const fs::path& page, const std::string& name) {
  const std::string text = dir.read(page.filename().string());
  std::smatch found;
  if (!std::regex_search(text.cbegin(), text.cbegin() + static_cast<long>(std::min<std::size_t>(text.size(), 4096)),
                         found, std::regex("data-" + name + "=\"([0-9]+)\"")))
    return 0;
  return std::stoull(found[1]);
}

struct PageCase {
  PageCase(std::string e, std::string w) : example(std::move(e)), words(std::move(w)) {}
  std::string example, words;
  std::unique_ptr<ScratchDir> dir = std::make_unique<ScratchDir>();
  testkit::TwinRender twin;
  fs::path page;
};

TEST(PagesInChromium, EveryExampleShownAsPovRayDrawsIt) {
  MORWENTH_REQUIRE_THREE();
  MORWENTH_REQUIRE_POVRAY();
  std::vector<PageCase> cases;
  for (const testkit::RunLine& line : testkit::bundledLinesWith("gltf")) {
    cases.emplace_back(line.example, line.words + " -html");
  }
  cases.emplace_back("surface-ray", "gltf -compress -html");
  cases.emplace_back("lsystem-pov-blobs", "gltf -compress -html");
  cases.emplace_back("lsystem-pov-inc", "gltf -instances -html");
  std::vector<fs::path> pages;
  for (PageCase& c : cases) {
    SCOPED_TRACE(c.example + ": morwenth " + c.words);
    testkit::copyExample(*c.dir, c.example);
    c.twin = testkit::convertWithTwin(*c.dir, c.words);
    ASSERT_FALSE(c.twin.glb.empty());
    c.page = fs::path(c.twin.glb).replace_extension(".html");
    ASSERT_TRUE(fs::exists(c.page));
    pages.push_back(c.page);
  }
  const testkit::PageRun run = testkit::openPages(pages, testkit::kClientWidth, testkit::kClientHeight);
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.views.size(), cases.size()) << run.output;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PageCase& c = cases[i];
    const testkit::PageView& view = run.views[i];
    SCOPED_TRACE(c.example + ": morwenth " + c.words);
    EXPECT_EQ(view.state, "shown");
    EXPECT_TRUE(view.requests.empty()) << view.requests.front();
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    // What the page says it draws is what three.js drew in its first frame.
    EXPECT_EQ(view.triangles, statedNumber(*c.dir, c.page, "triangles"));
    EXPECT_EQ(view.calls, statedNumber(*c.dir, c.page, "draw-calls"));
    EXPECT_GT(view.triangles, 0u);
    ASSERT_FALSE(view.outline.empty()) << run.output;
    if (c.twin.povray.empty()) continue;
    testkit::expectInView(view.outline);
    const testkit::OutlineMatch match = testkit::matchOutlines(view.outline, c.twin.povray);
    std::cout << "[ outline  ] morwenth " << c.words << " (" << c.example << "): the page against POV-Ray ("
              << c.twin.twin << "): " << testkit::describe(match) << "\n";
    testkit::expectPovraysOutline(match, false);
  }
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
