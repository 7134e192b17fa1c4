#include "base/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/terminal_run.h"

namespace morwenth {
namespace {

// What a terminal receives for a coloured line under the given TERM and
// NO_COLOR (nullptr: not set).
std::string shownWith(const char* term, const char* noColour) {
  return testkit::runInChild(true, [=] {
           if (term != nullptr) ::setenv("TERM", term, 1);
           else ::unsetenv("TERM");
           if (noColour != nullptr) ::setenv("NO_COLOR", noColour, 1);
           else ::unsetenv("NO_COLOR");
           Console console = Console::terminal();
           console.colour(14);
           console.line("yellow");
           console.colour(16 + 13);
           console.line("tag");
           console.finish();
           return 0;
         }).shown;
}

TEST(Console, EscapesOnlyOnATerminalThatShowsThem) {
  struct Case {
    const char* term;
    const char* noColour;
    bool escapes;
  } cases[] = {
      {"xterm", nullptr, true},
      {nullptr, nullptr, true},
      {"xterm", "", true},  // an empty NO_COLOR counts as not set
      {"xterm", "1", false},
      {"dumb", nullptr, false},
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

}  // namespace
}  // namespace morwenth
