/*
 * Opens generated HTML pages in a browser through a Node script and turns the lines it prints into
 * one PageView per page. The example check first converts every case and collects its page, then
 * opens all pages in a single run, and finally compares each view with the counts written in its
 * page and with POV-Ray's outline. Cases, pages and views are matched by position, so their order
 * must stay the same throughout.
 */
#include "support/page_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>

#include "support/client_command.h"
#include "support/client_scenes.h"
#include "support/three_client.h"

namespace morwenth::testkit {

namespace fs = std::filesystem;

std::string firefoxMissing() {
  if (firstExecutable({"/usr/bin/firefox-esr"}).empty())
    return "Firefox is not installed (apt-get install firefox-esr)";
  return threeMissing();
}

PageRun openPages(const std::vector<fs::path>& pages, int width, int height, bool webgl, PageBrowser browser) {
  PageRun run;
  if (!threeMissing().empty() || pages.empty()) return run;
  std::vector<std::string> argv = {
      firstExecutable({"/usr/bin/node", "/usr/local/bin/node"}),
      (fs::path(MORWENTH_SOURCE_DIR) / "tests" / "gltf_clients" / "page_open.mjs").string(), threeModules().string(),
      std::to_string(width), std::to_string(height)};
  if (!webgl) argv.push_back("--no-webgl");
  if (browser == PageBrowser::firefox) argv.push_back("--firefox");
  for (const fs::path& page : pages) argv.push_back(page.string());
  const CommandResult result = runCommand(argv, pages.front().parent_path(), 300);
  // A timed-out run gets -1, so it cannot pass for a success with status 0.
  run.status = result.timedOut ? -1 : result.status;
  run.output = result.output;
  std::istringstream lines(result.output);
  // The first word of a line selects its meaning. A page line opens a new view, and the lines
  // after it fill in the latest one.
  for (std::string line; std::getline(lines, line);) {
    auto rest = [&](std::size_t from) { return line.substr(from); };
    if (line.rfind("page ", 0) == 0) {
      // Labels between the values are read into `key` and dropped. Extraction stops at blanks, so
      // the page's path must not contain any.
      std::istringstream in(rest(5));
      PageView view;
      std::string file, key;
      in >> file >> key >> view.state >> key >> view.triangles >> view.calls;
      view.file = file;
      // For scene.html the picture is scene.page.tga in the same directory. If it is absent the
      // outline stays empty.
      const fs::path picture = view.file.parent_path() / (view.file.stem().string() + ".page.tga");
      if (fs::exists(picture)) view.outline = readTgaOutline(picture);
      run.views.push_back(std::move(view));
    } else if (run.views.empty()) {
      // Output before the first page line belongs to no view, and back() on an empty vector would
      // be undefined.
      continue;
    } else if (line.rfind("facts ", 0) == 0) {
      run.views.back().facts = rest(6);
    } else if (line.rfind("moves ", 0) == 0) {
      std::istringstream in(rest(6));
      PageView& view = run.views.back();
      std::string key;
      in >> key >> view.turned >> key >> view.homeKey >> key >> view.zoomed >> key >> view.rKey >> key >>
          view.homeButton;
    } else if (line.rfind("said ", 0) == 0) {
      run.views.back().said = rest(5);
    } else if (line.rfind("request ", 0) == 0) {
      run.views.back().requests.push_back(rest(8));
    } else if (line.rfind("error ", 0) == 0) {
      run.views.back().errors.push_back(rest(6));
    }
  }
  return run;
}

namespace {

// A number the page's body states, as data-NAME="N".
std::uint64_t statedNumber(const fs::path& page, const std::string& name) {
  // Only the first 4096 bytes are searched, so the attribute must lie wholly within them. A
  // missing file or attribute gives 0.
  std::ifstream in(page, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts a shorter page to what was read, leaving no zero bytes for the search to run over.
  head.resize(static_cast<std::size_t>(in.gcount()));
  std::smatch found;
  if (!std::regex_search(head, found, std::regex("data-" + name + "=\"([0-9]+)\""))) return 0;
  return std::stoull(found[1]);
}

// The directory is held by pointer, so a case can move when the vector grows while its files stay
// in place until the cases are destroyed.
struct PageCase {
  PageCase(std::string e, std::string w) : example(std::move(e)), words(std::move(w)) {}
  std::string example, words;
  std::unique_ptr<ScratchDir> dir = std::make_unique<ScratchDir>();
  TwinRender twin;
  fs::path page;
};

}  // namespace

void expectExamplePagesShown(PageBrowser browser) {
  std::vector<PageCase> cases;
  for (const RunLine& line : bundledLinesWith("gltf")) cases.emplace_back(line.example, line.words + " -html");
  cases.emplace_back("surface-ray", "gltf -compress -html");
  cases.emplace_back("lsystem-pov-blobs", "gltf -compress -html");
  cases.emplace_back("lsystem-pov-inc", "gltf -instances -html");
  std::vector<fs::path> pages;
  for (PageCase& c : cases) {
    SCOPED_TRACE(c.example + ": morwenth " + c.words);
    copyExample(*c.dir, c.example);
    c.twin = convertWithTwin(*c.dir, c.words);
    // A fatal check leaves the whole function, so no case is skipped and pages[i] keeps belonging
    // to cases[i].
    ASSERT_FALSE(c.twin.glb.empty());
    c.page = fs::path(c.twin.glb).replace_extension(".html");
    ASSERT_TRUE(fs::exists(c.page));
    pages.push_back(c.page);
  }
  const PageRun run = openPages(pages, kClientWidth, kClientHeight, true, browser);
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(run.views.size(), cases.size()) << run.output;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PageCase& c = cases[i];
    const PageView& view = run.views[i];
    SCOPED_TRACE(c.example + ": morwenth " + c.words);
    EXPECT_EQ(view.state, "shown");
    // The message is evaluated only when the check fails, that is when the list has a front
    // element.
    EXPECT_TRUE(view.requests.empty()) << view.requests.front();
    EXPECT_TRUE(view.errors.empty()) << view.errors.front();
    // What the page says it draws is what three.js drew in its first frame.
    EXPECT_EQ(view.triangles, statedNumber(c.page, "triangles"));
    EXPECT_EQ(view.calls, statedNumber(c.page, "draw-calls"));
    // A count the page does not state reads as 0 and would equal that of an empty frame; this
    // check rules that out.
    EXPECT_GT(view.triangles, 0u);
    ASSERT_FALSE(view.outline.empty()) << run.output;
    // Without a POV-Ray outline there is nothing to compare with, so the case ends with the checks
    // above.
    if (c.twin.povray.empty()) continue;
    expectInView(view.outline);
    // The page comes first and POV-Ray second, because the symmetry figure is measured on the
    // second argument.
    const OutlineMatch match = matchOutlines(view.outline, c.twin.povray);
    std::cout << "[ outline  ] morwenth " << c.words << " (" << c.example << "): the page against POV-Ray ("
              << c.twin.twin << "): " << describe(match) << "\n";
    expectPovraysOutline(match, false);
  }
}

}  // namespace morwenth::testkit
