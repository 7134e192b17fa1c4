#include "text/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front/start_up.h"
#include "support/gltf_inputs.h"
#include "support/scratch.h"
#include "support/terminal_run.h"

namespace morwenth {
namespace {

using testkit::InfoFixture;
using testkit::ScratchDir;

// A triangle data file of several read blocks, and the run that converts it
// with a console that shows progress at once (where it shows it at all).
struct BigRun {
  explicit BigRun(const std::string& name = "tree.raw") {
    InfoFixture info;
    info.dataField = name + ")";
    info.nameField = name + ")";
    dir.write("info.txt", testkit::infoText(info));
    dir.write("morwenth.cfg", "\r\n");
    std::string data;
    for (int i = 0; i < 30000; ++i) data += "0 0 0 1 0 0 0 1 " + std::to_string(i % 7 + 1) + ".25\r\n";
    dir.write(name, data);
  }
  testkit::TerminalResult run(bool terminal, const std::vector<std::string>& words = {"vivid"}) const {
    return testkit::runInChild(terminal, [this, &words] {
      Console console = Console::terminal();
      console.setProgressDelay(std::chrono::milliseconds(0));
      Run run(dir.path(), console, testkit::testClock());
      const int status = runMorWenth(run, words);
      console.finish();
      return status;
    });
  }
  ScratchDir dir;
};

TEST(Progress, ShownOnATerminalAndErasedWhenThePassEnds) {
  BigRun big;
  const testkit::TerminalResult shown = big.run(true);
  EXPECT_EQ(shown.status, 0) << shown.shown;
  EXPECT_NE(shown.shown.find("\r 100% reading tree.raw"), std::string::npos) << shown.shown;
  // Rewritten in place: a smaller share on the same line first.
  EXPECT_LT(shown.shown.find("% reading tree.raw"), shown.shown.find("\r 100% reading tree.raw"));
  // Erased: the line is blanked and the cursor left at its start.
  const std::string erase = "\r" + std::string(std::string(" 100% writing from tree.raw").size(), ' ') + "\r";
  EXPECT_NE(shown.shown.find(erase), std::string::npos);
  // Both passes show it; "Done!" comes after the last one is erased.
  EXPECT_LT(shown.shown.rfind(erase), shown.shown.find("Done!"));
}

// A file name's control bytes are shown visibly, and the line erased over
// all that was shown. (A run reads no such name of info.txt; the name of a
// file read here is the directory's.)
TEST(Progress, AControlByteOfTheNameIsShownVisibly) {
  ScratchDir dir;
  const std::string name = "tr\x1b[2Kee.raw";
  std::string data;
  for (int i = 0; i < 30000; ++i) data += "0 0 0 1 0 0 0 1 1.25\r\n";
  dir.write(name, data);
  const testkit::TerminalResult shown = testkit::runInChild(true, [&] {
    Console console = Console::terminal();
    console.setProgressDelay(std::chrono::milliseconds(0));
    TextReader reader(dir.path() / name);
    {
      PassProgress progress(console, reader);
      std::string line;
      while (!reader.atEnd()) reader.readLine(line);
    }
    console.finish();
    return 0;
  });
  EXPECT_EQ(shown.status, 0) << shown.shown;
  const std::string line = " 100% reading tr\\033[2Kee.raw";
  EXPECT_NE(shown.shown.find("\r" + line), std::string::npos) << shown.shown;
  EXPECT_NE(shown.shown.find("\r" + std::string(line.size(), ' ') + "\r"), std::string::npos) << shown.shown;
  EXPECT_EQ(shown.shown.find("\x1b[2K"), std::string::npos) << shown.shown;
}

// A blob's surface has no size known beforehand: the triangles found so
// far are shown instead, and erased before the next file is read.
TEST(Progress, ABlobSurfaceShowsItsTrianglesSoFar) {
  ScratchDir dir;
  testkit::writeBlobInputs(dir, {{testkit::blobLine(0, 0, 0, 0.5, 1), testkit::blobLine(0.4, 0, 0, 0.5, 1)},
                                 {testkit::blobLine(0, 1, 0, 0.5, 1)}});
  const testkit::TerminalResult shown = testkit::runInChild(true, [&dir] {
    Console console = Console::terminal();
    console.setProgressDelay(std::chrono::milliseconds(0));
    morwenth::Run run(dir.path(), console, testkit::testClock());
    const int status = runMorWenth(run, {"gltf", "-detail", "20"});
    console.finish();
    return status;
  });
  EXPECT_EQ(shown.status, 0) << shown.shown;
  const std::size_t first = shown.shown.find(" triangles from output0.inc");
  const std::size_t second = shown.shown.find(" triangles from output1.inc");
  ASSERT_NE(first, std::string::npos) << shown.shown;
  ASSERT_NE(second, std::string::npos) << shown.shown;
  EXPECT_LT(first, second);
  // The count stands at the start of the line, and the line is blanked
  // before the next file's.
  const std::size_t start = shown.shown.rfind('\r', first);
  ASSERT_NE(start, std::string::npos);
  EXPECT_GT(std::stoul(shown.shown.substr(start + 1, first - start - 1)), 0u);
  EXPECT_NE(shown.shown.find("\r" + std::string(shown.shown.find('\r', first) - start - 1, ' ') + "\r", first),
            std::string::npos);
}

// A file read more than once starts at 0% each pass: each pass is named,
// so the line never seems to go backwards within one name.
TEST(Progress, EachPassOverTheDataFileIsNamed) {
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> passes;
  } cases[] = {
      {{"vivid"}, {"reading", "writing from"}},
      // Triangle data's corners are gathered as the heights are read.
      {{"vivid", "-smooth"}, {"reading", "writing from"}},
      {{"2", "-mesh", "-smooth"}, {"reading", "writing from"}},
      {{"gltf"}, {"reading", "writing from"}},
  };
  for (const auto& c : cases) {
    BigRun big;
    const testkit::TerminalResult shown = big.run(true, c.words);
    const std::string line = c.words.front() + (c.words.size() > 1 ? " " + c.words[1] : "");
    EXPECT_EQ(shown.status, 0) << line << shown.shown;
    std::size_t last = 0;
    for (const std::string& pass : c.passes) {
      const std::size_t at = shown.shown.find("\r 100% " + pass + " tree.raw", last);
      ASSERT_NE(at, std::string::npos) << line << ": " << pass << " after the passes before it\n" << shown.shown;
      // Within a pass the share only grows.
      int before = -1;
      for (std::size_t p = shown.shown.find("% " + pass + " ", last); p < at + 6;
           p = shown.shown.find("% " + pass + " ", p + 1)) {
        const int share = std::stoi(shown.shown.substr(shown.shown.rfind('\r', p) + 1, p));
        EXPECT_GT(share, before) << line << ": " << pass;
        before = share;
      }
      last = at + 1;
    }
    EXPECT_EQ(shown.shown.find("% of "), std::string::npos) << line;
  }
}

// -q: on a terminal too, nothing but what went wrong; the progress line is
// neither.
TEST(Progress, NeverShownUnderQuiet) {
  BigRun big;
  const testkit::TerminalResult shown = big.run(true, {"vivid", "-q"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.shown, "");
}

TEST(Progress, NeverShownWhenStandardErrorIsNotATerminal) {
  BigRun big;
  const testkit::TerminalResult shown = big.run(false);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.shown, "");
}

}  // namespace
}  // namespace morwenth
