#include "base/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/child_run.h"
#include "support/scratch.h"
#include "support/terminal_run.h"

namespace morwenth {
namespace {

// What a terminal receives for a coloured line under the given TERM and
// NO_COLOR (nullptr: not set).
std::string shownWith(const char* term, const char* noColour) {
  return testkit::runInChild(true,
                             [=] {
                               if (term != nullptr)
                                 ::setenv("TERM", term, 1);
                               else
                                 ::unsetenv("TERM");
                               if (noColour != nullptr)
                                 ::setenv("NO_COLOR", noColour, 1);
                               else
                                 ::unsetenv("NO_COLOR");
                               Console console = Console::terminal();
                               console.colour(14);
                               console.line("yellow");
                               console.colour(16 + 13);
                               console.line("tag");
                               console.finish();
                               return 0;
                             })
      .shown;
}

TEST(Console, EscapesOnlyOnATerminalThatShowsThem) {
  struct Case {
    const char* term;
    const char* noColour;
    bool escapes;
  } cases[] = {
      {"xterm", nullptr, true}, {nullptr, nullptr, true}, {"xterm", "", true},  // an empty NO_COLOR counts as not set
      {"xterm", "1", false},    {"dumb", nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string shown = shownWith(c.term, c.noColour);
    SCOPED_TRACE(std::string(c.term ? c.term : "(no TERM)") + ", NO_COLOR " + (c.noColour ? c.noColour : "unset"));
    EXPECT_EQ(shown.find('\x1b') != std::string::npos, c.escapes) << shown;
    EXPECT_NE(shown.find("yellow\n"), std::string::npos) << shown;
    // Never a blink and never a clearing: the user's screen stays as it was.
    EXPECT_EQ(shown.find("\x1b[5;"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[5m"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << shown;
    if (c.escapes) {
      EXPECT_NE(shown.find("\x1b[95mtag"), std::string::npos) << shown;
    }
  }
}

// An input's control bytes would reach the screen as commands (a title
// set, a line erased); shown as git quotes them they read as text.
TEST(VisibleControls, ShowsControlBytesAsOctalAndKeepsAllElse) {
  const struct {
    std::string given, shown;
  } cases[] = {
      {"", ""},
      {"hills.map line 12", "hills.map line 12"},
      {"a\tb", "a\tb"},  // the tab moves only to the next column
      {std::string("\0", 1), "\\000"},
      {"\x01\x1f", "\\001\\037"},
      {"\x1b]0;owned\a", "\\033]0;owned\\007"},
      {"\x1b[1A\x1b[2K\b", "\\033[1A\\033[2K\\010"},
      {"line\r\n", "line\\015\\012"},
      {"\x7f", "\\177"},
      {"c:\\graphics\\", "c:\\graphics\\"},  // a backslash of the text stays one
      {"\x80\x9b\xff", "\x80\x9b\xff"},      // C1 and other high bytes pass
      {"Gr\xc3\xbcn \xe2\x80\x94 \xf0\x9f\x8c\xb3", "Gr\xc3\xbcn \xe2\x80\x94 \xf0\x9f\x8c\xb3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visibleControls(c.given), c.shown) << c.shown;
    EXPECT_EQ(holdsControls(c.given), c.given != c.shown) << c.shown;
  }
  // Every byte: changed exactly when it is a control byte, into a backslash
  // and the three octal digits of its value.
  for (int b = 0; b < 256; ++b) {
    const std::string given(1, static_cast<char>(b));
    const bool control = (b < 0x20 && b != '\t') || b == 0x7f;
    const std::string shown = visibleControls(given);
    SCOPED_TRACE(b);
    EXPECT_EQ(holdsControls(given), control);
    if (!control) {
      EXPECT_EQ(shown, given);
      continue;
    }
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], '\\');
    EXPECT_EQ(std::stoi(shown.substr(1), nullptr, 8), b);
  }
}

// Standard error is read by a person wherever it goes; standard output is
// shown visibly only on a terminal, so a file or a pipe keeps every byte.
TEST(Console, StandardErrorAlwaysAndStandardOutputOnATerminalShowControlBytes) {
  for (const bool onTerminal : {false, true}) {
    SCOPED_TRACE(onTerminal ? "standard output a terminal" : "standard output a file");
    Console console = Console::transcript(std::string("typed\x1b\n"), /*markColours=*/true, onTerminal);
    console.put("Centre : 0)\x1b]0;owned\a");
    console.colour(14);
    console.line(" tab\tkept");
    console.holdLine("held\b");
    EXPECT_EQ(console.ask("? "), "typed\x1b");  // what is typed is returned as typed
    console.showHeldLines();
    console.errorLine("warning: hills.map line 12: \"\x1b[2K\" is not a number; read as 0");
    const std::string raw = "Centre : 0)\x1b]0;owned\a{14} tab\tkept\n? held\b\n";
    EXPECT_EQ(console.out(), onTerminal ? "Centre : 0)\\033]0;owned\\007{14} tab\tkept\n? held\\010\n" : raw);
    EXPECT_EQ(console.err(), "warning: hills.map line 12: \"\\033[2K\" is not a number; read as 0\n");
  }
}

// The process's own console: its colour escapes go out as they are, the
// text's control bytes visibly on the terminal; standard error shows them
// visibly also where it is a pipe.
TEST(Console, TheTerminalGetsTextControlBytesVisibly) {
  const auto write = [] {
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    Console console = Console::terminal();
    console.colour(14);
    console.line("Centre : 0)\x1b]0;owned\a");
    console.errorLine("warning: \"\x1b[1A\x1b[2K\" is not a number");
    console.finish();
    return 0;
  };
  const std::string onTerminal = testkit::runInChild(true, write).shown;
  EXPECT_NE(onTerminal.find("\x1b[93mCentre : 0)\\033]0;owned\\007\n"), std::string::npos) << onTerminal;
  EXPECT_NE(onTerminal.find("warning: \"\\033[1A\\033[2K\" is not a number\n"), std::string::npos) << onTerminal;
  EXPECT_EQ(onTerminal.find("\x1b]"), std::string::npos) << onTerminal;
  EXPECT_EQ(onTerminal.find('\a'), std::string::npos) << onTerminal;
  EXPECT_EQ(testkit::runInChild(false, write).shown, "warning: \"\\033[1A\\033[2K\" is not a number\n");
}

// A whole run whose data name holds an escape: on a terminal the screen's
// lines differ only in that escape's visible form; the files it writes
// (the name in their banners too) are the same either way.
TEST(Console, ARunOnATerminalDiffersOnlyInTheControlBytesShown) {
  // Line 21 is echoed as it stands; its numbers are not read.
  const std::string centre = "Centre       : 0 0 0)\x1b]0;owned\x07\x1b[1A\x1b[2K\b";
  std::string outputs[2];
  std::map<std::string, std::string> files[2];
  for (const bool onTerminal : {false, true}) {
    testkit::ScratchDir dir;
    testkit::copyExample(dir, "surface-raw");
    testkit::replaceLine(dir, "info.txt", 21, centre);
    testkit::RunSetup setup;
    setup.outputOnTerminal = onTerminal;
    const testkit::RunResult result = testkit::runIn(dir, "vivid", setup);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    outputs[onTerminal] = result.out;
    files[onTerminal] = testkit::filesIn(dir);
  }
  EXPECT_NE(outputs[0].find(centre + "\n"), std::string::npos) << outputs[0];
  const std::string shown = "Centre       : 0 0 0)\\033]0;owned\\007\\033[1A\\033[2K\\010\n";
  EXPECT_NE(outputs[1].find(shown), std::string::npos) << outputs[1];
  std::string unescaped = outputs[1];
  unescaped.replace(unescaped.find(shown), shown.size(), centre + "\n");
  EXPECT_EQ(unescaped, outputs[0]);
  EXPECT_EQ(files[1], files[0]);
  EXPECT_NE(files[0].count("hills.v"), 0u);
}

// The program itself, its standard output on a pseudo-terminal and on a
// file: an info.txt line echoed shows its escape visibly on the terminal
// and byte for byte in the file; the warning quoting a map's field shows
// it visibly on standard error (a pipe) both times.
TEST(Console, TheProgramShowsInputControlBytesOnlyOnATerminal) {
  const std::string warning = "warning: hills.map line 12: \"2\\033[2K00\" is not a number; read as 2\n";
  for (const testkit::OutputTo output : {testkit::OutputTo::terminal, testkit::OutputTo::file}) {
    const bool onTerminal = output == testkit::OutputTo::terminal;
    SCOPED_TRACE(onTerminal ? "on a terminal" : "on a file");
    testkit::ScratchDir dir;
    testkit::copyExample(dir, "surface-raw");
    testkit::replaceLine(dir, "info.txt", 21, "Centre       : 0 0 0)\x1b]0;owned\a");
    testkit::replaceLine(dir, "hills.map", 12, "40 2\x1b[2K00 120");
    testkit::ChildLimits limits;
    limits.output = output;
    limits.deadlineSeconds = 120;
    const testkit::ChildResult result = testkit::runBinaryIn(dir.path(), {"-crc", "hills.map", "vivid"}, limits);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string echoed =
        onTerminal ? "Centre       : 0 0 0)\\033]0;owned\\007\n" : "Centre       : 0 0 0)\x1b]0;owned\a\n";
    EXPECT_NE(result.out.find(echoed), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("\x1b]") == std::string::npos, onTerminal) << result.out;
    EXPECT_EQ(result.err, warning);
  }
}

}  // namespace
}  // namespace morwenth
