// -html: the page beside the .glb, placed with it or not at all, carrying
// the very file it shows, its scripts and nothing from the inputs that is
// not escaped.

#include "page/viewer_page.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gltf_inputs.h"
#include "support/scratch.h"
#include "text/base64.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// Runs the program with -html on tiny inputs and checks the page it puts beside the .glb.
// writeInput lays out one of three kinds of input, runIn does the run, and carriedText cuts the
// embedded file out of the page so that it can be compared with the base64 of the .glb on disk.
// The remaining tests cover escaped names, a page that cannot be written, the size warning and the
// roads that make no page. The tag below must match the page's own to the letter, attribute order
// included.
constexpr char kCarried[] = "<script type=\"application/octet-stream\" id=\"glb\">";

// The base64 text the page carries.
std::string carriedText(const std::string& page) {
  // A page without the tag gives an empty text, which cannot pass for a match in
  // EveryRoadWritesThePageOfItsFileBesideIt, since the .glb is first asserted not to be empty.
  const std::size_t from = page.find(kCarried);
  if (from == std::string::npos) return {};
  const std::size_t start = from + sizeof kCarried - 1;
  // Base64 has no "<" in its alphabet, so the first closing tag after the start ends the carried
  // text.
  return page.substr(start, page.find("</script>", start) - start);
}

enum class Input { surface, include, blobs };

// The surface input gives files named hills, the other two give tree; the stem column of the cases
// depends on this. The two surface lines are one triangle each.
void writeInput(const ScratchDir& dir, Input input) {
  switch (input) {
    case Input::surface:
      return testkit::writeSurfaceInputs(dir, "hills.raw",
                                         testkit::crlf({"0 0 -1 1 0 -1 0 1 2", "0 0 -1 1 0 -1 1 1 0"}));
    case Input::include:
      return testkit::writeLsystemInputs(dir, "output.inc",
                                         {testkit::leafLine("0, 0, 0", "1, 0, 0", "0, 1, 0", 1),
                                          testkit::branchLine("0.3, 1, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 1)});
    case Input::blobs:
      return testkit::writeBlobInputs(dir, {{testkit::blobLine(0, 0, 0, 0.3, 1)}});
  }
}

TEST(ViewerPage, EveryRoadWritesThePageOfItsFileBesideIt) {
  const struct {
    Input input;
    const char* words;
    const char* stem;
  } cases[] = {{Input::surface, "gltf -html", "hills"},
               {Input::surface, "-html -compress -smooth gltf", "hills"},
               {Input::include, "gltf -html", "tree"},
               {Input::include, "gltf -html -instances", "tree"},
               {Input::blobs, "-html gltf", "tree"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;
    writeInput(dir, c.input);
    const testkit::RunResult run = testkit::runIn(dir, c.words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string glb = dir.read(std::string(c.stem) + ".glb");
    const std::string page = dir.read(std::string(c.stem) + ".html");
    ASSERT_FALSE(glb.empty());
    EXPECT_EQ(carriedText(page), base64(glb));
    // rfind with position 0 tests the start of the page only: a browser leaves its standards mode
    // if the doctype does not come first.
    EXPECT_EQ(page.rfind("<!doctype html>\n", 0), 0u);
    EXPECT_NE(
        page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-"),
        std::string::npos);
    EXPECT_NE(page.find("MorWenthThree"), std::string::npos);
    // The bound: the .glb's base64 and the page's own text, scripts and all.
    EXPECT_LE(page.size(), base64Length(glb.size()) + (std::size_t{2} << 20));
    // Without the word, the .glb alone, byte for byte the same.
    ScratchDir plain;
    writeInput(plain, c.input);
    std::string words = c.words;
    // Only the word goes, its blanks stay: "gltf -html -instances" becomes "gltf  -instances". A
    // fresh directory makes the missing .html below mean that this run wrote none.
    words.erase(words.find("-html"), 5);
    ASSERT_EQ(testkit::runIn(plain, words).status, 0);
    EXPECT_EQ(plain.read(std::string(c.stem) + ".glb"), glb);
    EXPECT_FALSE(plain.exists(std::string(c.stem) + ".html"));
  }
}

TEST(ViewerPage, NamesAndCountsAreWrittenAsText) {
  ScratchDir dir;
  // The name holds the three characters that matter in running text, and would open a <b> element
  // if it reached the page unescaped. The file system must allow them in file names.
  testkit::writeSurfaceInputs(dir, "a<b>&c.raw", testkit::crlf({"0 0 -1 1 0 -1 0 1 2", "0 0 -1 1 0 -1 1 1 0"}));
  const testkit::RunResult run = testkit::runIn(dir, "gltf -html");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = dir.read("a<b>&c.html");
  EXPECT_NE(page.find("<title>a&lt;b&gt;&amp;c (MorWenth)</title>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"facts\">a&lt;b&gt;&amp;c: 2 triangles, 1 draw call</span>"), std::string::npos);
  EXPECT_NE(page.find("aria-label=\"The scene a&lt;b&gt;&amp;c\""), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("data-triangles=\"2\" data-draw-calls=\"1\""), std::string::npos);
}

TEST(ViewerPage, AFaultWritingThePageLeavesNeitherFile) {
  ScratchDir dir;
  writeInput(dir, Input::surface);
  ASSERT_EQ(testkit::runIn(dir, "gltf").status, 0);
  const std::string earlier = dir.read("hills.glb");
  // A directory under the page's name makes writing the page fail, while hills.glb could still be
  // written.
  std::filesystem::create_directory(dir.path() / "hills.html");
  // With -smooth the run asks for a different .glb than the earlier one, so that a replaced file
  // can be told from a kept one.
  const testkit::RunResult run = testkit::runIn(dir, "gltf -html -smooth");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Can not write hills.html\nCan not write hills.html: that name is taken by a directory"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(dir.read("hills.glb"), earlier);
  // The hills.html listed is the directory made above. The full list also shows that no
  // half-written file stays behind.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"hills.glb", "hills.html", "hills.map", "hills.raw", "info.txt",
                                                   "morwenth.cfg"}));
}

TEST(ViewerPage, AFilePastWhatABrowserOpensComfortablyIsNamedAndStillShown) {
  const struct {
    const char* words;
    const char* warning;
  } cases[] = {
      {"gltf -html",
       "warning: hills.html carries 1 MiB of hills.glb, more than a browser opens comfortably (0 MiB); -compress "
       "makes it smaller\n"},
      {"gltf -html -compress",
       "warning: hills.html carries 1 MiB of hills.glb, more than a browser opens comfortably (0 MiB)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;
    writeInput(dir, Input::surface);
    testkit::RunSetup setup;
    // A limit of 100 bytes lets a two-triangle scene pass it. It prints as 0 MiB while the small
    // .glb prints as 1 MiB, so the carried size is rounded up and the limit is not. The advice to
    // use -compress is dropped once that word is given.
    setup.prepare = [](morwenth::Run& run) { run.comfortablePageBytes = 100; };
    const testkit::RunResult run = testkit::runIn(dir, c.words, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.warning);
    EXPECT_EQ(carriedText(dir.read("hills.html")), base64(dir.read("hills.glb")));
  }
}

TEST(ViewerPage, TheTracersPassTheWordOver) {
  for (const char* words : {"vivid -html", "2 -mesh -html"}) {
    SCOPED_TRACE(words);
    ScratchDir dir;
    writeInput(dir, Input::surface);
    const testkit::RunResult run = testkit::runIn(dir, words);
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole error text is compared, so the warning must come once and alone; the run still
    // succeeds.
    EXPECT_EQ(run.err,
              "warning: the word \"-html\" has no effect here: only a glTF file is shown in a page; the tracers' files "
              "are text; passed over\n");
    EXPECT_FALSE(dir.exists("hills.html"));
  }
}

TEST(ViewerPage, NamedForItsGlb) {
  // Only the final .glb is exchanged, so "a.b.glb" keeps its inner dot. The counts 1 and 2
  // complete the "2 triangles, 1 draw call" of NamesAndCountsAreWrittenAsText: both nouns are seen
  // in singular and plural.
  EXPECT_EQ(pageNameFor("hills.glb"), "hills.html");
  EXPECT_EQ(pageNameFor("a.b.glb"), "a.b.html");
  EXPECT_EQ(factsLine({"x", 1, 2, {}}), "x: 1 triangle, 2 draw calls");
}

}  // namespace
}  // namespace morwenth
