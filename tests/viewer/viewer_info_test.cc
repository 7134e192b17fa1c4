#include "viewer/viewer_info.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::InfoFixture;
using testkit::ScratchDir;

using Xyz = std::array<float, 3>;
Xyz xyz(const Point3& p) { return {p.x, p.y, p.z}; }

// What one reading of info.txt left behind.
struct Reading {
  enum Outcome { returned, faulted, ended } outcome = returned;
  int status = -1;  // of an early end
  ViewerInfo info;
  std::string out;  // with colour changes marked
  std::string err;  // with the cause of a fault after it, as the top level shows it
  FailureEnd armed = FailureEnd::none;
};

Reading readIn(const ScratchDir& dir, const std::function<void(const ViewerInfo&)>& afterLine26 = {}) {
  Console console = Console::transcript(std::nullopt, /*markColours=*/true);
  morwenth::Run run(dir.path(), console, testkit::testClock());
  Reading r;
  std::string cause;
  try {
    r.info = readViewerInfo(run, InfoEcho::standard, afterLine26);
  } catch (const Fault& f) {
    r.outcome = Reading::faulted;
    cause = std::string(f.what()) + "\n";
  } catch (const RunEnded& ended) {
    r.outcome = Reading::ended;
    r.status = ended.status;
  }
  r.out = console.out();
  r.err = console.err() + cause;
  r.armed = run.armed;
  return r;
}

Reading readFixture(const InfoFixture& fixture, const std::function<void(const ViewerInfo&)>& afterLine26 = {}) {
  ScratchDir dir;
  dir.write("info.txt", testkit::infoText(fixture));
  return readIn(dir, afterLine26);
}

// The console echo: its heading, then lines `first` to `last` of the file.
std::string echoOf(const InfoFixture& fixture, int first, int last) {
  std::vector<std::string> lines = testkit::infoLines(fixture);
  std::string text = "{15}reading file......\n{14}\n\n";
  for (int n = first; n <= last; ++n) text += lines[static_cast<std::size_t>(n - 1)] + "\n";
  return text;
}

TEST(ViewerInfo, ReadsTheFirstAndSecondPartAndEchoesLines18To31) {
  InfoFixture f;
  f.line10 = "2.5";
  f.line26 = "  2.5";  // the blanks in front of the number are passed over
  f.extentMin = "-2 -3 -1)";
  f.extentMax = "2 3 9)";
  f.from = "1.5 2 -3.25)";
  f.at = "1.000, 2.000, 3.000)";  // a comma ends the number of its piece
  f.up = "0 0 1)";
  Reading r = readFixture(f);
  ASSERT_EQ(r.outcome, Reading::returned) << r.err;
  EXPECT_EQ(r.info.line10Value, 2.5f);
  EXPECT_EQ(r.info.line26Value, 2.5f);
  EXPECT_EQ(r.info.nameField, "tree.ray)");
  EXPECT_EQ(r.info.dataFileName, "tree.ray");
  EXPECT_EQ(r.info.baseName, "tree");
  EXPECT_EQ(xyz(r.info.extentMin), (Xyz{-2, -3, -1}));
  EXPECT_EQ(xyz(r.info.extentMax), (Xyz{2, 3, 9}));
  EXPECT_EQ(xyz(r.info.fromPoint), (Xyz{1.5f, 2, -3.25f}));
  EXPECT_EQ(xyz(r.info.lookAt), (Xyz{1, 2, 3}));
  EXPECT_EQ(xyz(r.info.upVector), (Xyz{0, 0, 1}));
  EXPECT_EQ(r.out, echoOf(f, 18, 31) + "\n\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.armed, FailureEnd::infoFile);
}

TEST(ViewerInfo, TheNameFieldGivesTheDataFileAndBaseNames) {
  struct Case {
    const char* nameField;
    const char* dataFileName;
    const char* baseName;
  } cases[] = {
      {"tree.ray)", "tree.ray", "tree"},
      {"x.ray)", "x.ray", "x"},
      // Only 28 characters are taken: the rest of the name is cut off.
      {"a_very_long_object_name_here.ray)", "a_very_long_object_name_her", "a_very_long_object_name"},
  };
  for (const Case& c : cases) {
    InfoFixture f;
    f.nameField = c.nameField;
    Reading r = readFixture(f);
    ASSERT_EQ(r.outcome, Reading::returned) << c.nameField;
    EXPECT_EQ(r.info.dataFileName, c.dataFileName);
    EXPECT_EQ(r.info.baseName, c.baseName);
  }
}

// The names of line 17 name files of the run's directory, read and written:
// one that would reach anywhere else is refused before any of them is.
TEST(ViewerInfo, ANameFieldThatIsNoPlainFileNameIsRefused) {
  struct Case {
    const char* nameField;
    const char* cause;
  } cases[] = {
      {"/dev/zero)", "the object name \"/dev/zero\" is no plain file name (it holds a \"/\")"},
      {"../abc)", "the object name \"../abc\" is no plain file name (it holds a \"/\")"},
      {"sub/x.ray)", "the object name \"sub/x.ray\" is no plain file name (it holds a \"/\")"},
      {".hide.ray)", "the object name \".hide.ray\" is no plain file name (it starts with \".\")"},
      {"..ray)", "the object name \"..ray\" is no plain file name (it starts with \".\")"},
      {"a\x1b]0;b.ray)", "the object name \"a\x1b]0;b.ray\" is no plain file name (it holds a control character)"},
      {"a\x7f.ray)", "the object name \"a\x7f.ray\" is no plain file name (it holds a control character)"},
      // Five characters: the outputs would have no name before their extension.
      {"x.ra)", "the base name \"\" of the object name \"x.ra\" is no plain file name (it is empty)"},
  };
  for (const Case& c : cases) {
    InfoFixture f;
    f.nameField = c.nameField;
    Reading r = readFixture(f);
    EXPECT_EQ(r.outcome, Reading::faulted) << c.nameField;
    EXPECT_NE(r.err.find(std::string("info.txt line 17: ") + c.cause + "\n"), std::string::npos) << r.err;
  }
}

// Line 19 yields running numbers 1 to 3 only when it holds three; every role
// is bound to its running numbers and taken as soon as its line is split.
TEST(ViewerInfo, RolesAreBoundToRunningNumbersNotToLines) {
  struct Case {
    const char* what;
    const char* min;
    const char* max;
    const char* at;
    Xyz extentMin, extentMax, fromPoint, lookAt, upVector;
  } cases[] = {
      {"three numbers a line",
       "1 2 3)",
       "4 5 6)",
       "10 11 12)",
       {1, 2, 3},
       {4, 5, 6},
       {7, 8, 9},
       {10, 11, 12},
       {13, 14, 15}},
      {"a blank in front of the first number adds a 0 and shifts the rest",
       " 1 2 3)",
       "4 5 6)",
       "10 11 12)",
       {0, 1, 2},
       {3, 4, 5},
       {6, 7, 8},
       {9, 10, 11},
       {12, 13, 14}},
      // Without its closing ")" line 19 loses its 3; running number 3 is still
      // empty when the extent minimum is taken, and 15 when the up vector is.
      {"a number line without its closing bracket",
       "1 2 3",
       "4 5 6)",
       "10 11 12)",
       {1, 2, 0},
       {5, 6, 0},
       {8, 9, 10},
       {11, 12, 13},
       {14, 15, 0}},
      {"two blanks in a row make a 0 of their own",
       "1 2 3)",
       "4  5 6)",
       "10 11 12)",
       {1, 2, 3},
       {4, 0, 5},
       {6, 7, 8},
       {9, 10, 11},
       {12, 13, 14}},
      {"a line without numbers", "1 2 3)", "4 5 6)", "", {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {13, 14, 15}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    InfoFixture f;
    f.extentMin = c.min;
    f.extentMax = c.max;
    f.from = "7 8 9)";
    f.at = c.at;
    f.up = "13 14 15)";
    Reading r = readFixture(f);
    ASSERT_EQ(r.outcome, Reading::returned) << c.what;
    EXPECT_EQ(xyz(r.info.extentMin), c.extentMin) << c.what;
    EXPECT_EQ(xyz(r.info.extentMax), c.extentMax) << c.what;
    EXPECT_EQ(xyz(r.info.fromPoint), c.fromPoint) << c.what;
    EXPECT_EQ(xyz(r.info.lookAt), c.lookAt) << c.what;
    EXPECT_EQ(xyz(r.info.upVector), c.upVector) << c.what;
  }
}

TEST(SplitNumberLine, CutsTheFieldAtBlanksAndClosingBrackets) {
  const std::string label = "Min ) ( 9 8 7 :";  // 15 characters, never looked at
  struct Case {
    std::string field;
    std::vector<float> numbers;
  } cases[] = {
      {"1.5 2 -3.25)", {1.5f, 2, -3.25f}},
      {"1.000, 2.000, 3.000)", {1, 2, 3}},
      {" 1 2)", {0, 1, 2}},
      {"1 2 3", {1, 2}},  // the last number has no separator after it
      {"1  2)", {1, 0, 2}},
      {"7)", {7}},
      {"", {}},
      {"1e2 -.5)", {100, -0.5f}},
      // Only 35 characters are read: the 15 and its ")" lie beyond.
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15)", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  for (const Case& c : cases) {
    RunningNumbers numbers;
    splitNumberLine(numbers, label + c.field);
    std::vector<float> got(numbers.slot.begin() + 1, numbers.slot.begin() + numbers.next);
    EXPECT_EQ(got, c.numbers) << c.field;
  }
}

TEST(SplitNumberLine, HoldsOneHundredNumbersAndFaultsOnThe101st) {
  const std::string blanks = "From         : " + std::string(35, ' ');  // 35 numbers
  const std::string thirty = "From         : " + std::string(30, ' ');
  RunningNumbers numbers;
  splitNumberLine(numbers, blanks);
  splitNumberLine(numbers, blanks);
  splitNumberLine(numbers, thirty);
  EXPECT_EQ(numbers.next, 101);
  splitNumberLine(numbers, "From         : 5");  // no separator, no number
  EXPECT_THROW(splitNumberLine(numbers, "From         : 5)"), Fault);
}

TEST(ViewerInfo, FailureEnds) {
  const std::string secondPart = "second part of info.txt not found....please read the .doc file.\n";
  InfoFixture full;
  InfoFixture thirtyLines;
  thirtyLines.lineCount = 30;
  InfoFixture sixteenLines;
  sixteenLines.lineCount = 16;
  InfoFixture emptyLine17;
  emptyLine17.nameField = "";
  InfoFixture tooManyNumbers;  // 35 + 35 + 30 numbers, then a 101st on line 28
  tooManyNumbers.extentMin = std::string(35, ' ');
  tooManyNumbers.extentMax = std::string(35, ' ');
  tooManyNumbers.from = std::string(30, ' ');
  tooManyNumbers.at = "5)";
  InfoFixture shortName;
  shortName.nameField = "a.r)";
  InfoFixture noNameField;  // line 17 ends before the name field's column
  noNameField.nameField = "";

  struct Case {
    const char* what;
    const InfoFixture* fixture;  // null: no info.txt at all
    std::string line17;          // replaces line 17 when not empty
    Reading::Outcome outcome;
    std::string out;
    std::string err;
  } cases[] = {
      {"missing file", nullptr, "", Reading::faulted, "", "info.txt: not found\n"},
      {"file of 16 lines", &sixteenLines, "", Reading::faulted, "",
       "info.txt: ends after line 16 (31 lines expected)\n"},
      // Stops on reading line 31, after the echo of lines 18 to 30.
      {"file of 30 lines", &thirtyLines, "", Reading::faulted, echoOf(thirtyLines, 18, 30),
       "info.txt: ends after line 30 (31 lines expected)\n"},
      // Only the message, on standard error; nothing echoed, no colour set.
      {"empty line 17", &emptyLine17, "", Reading::ended, "",
       secondPart + "info.txt line 17: empty, where the object's name line is expected\n"},
      {"101 running numbers", &tooManyNumbers, "", Reading::faulted, echoOf(tooManyNumbers, 18, 28),
       "info.txt line 28: more than 100 numbers in the number lines\n"},
      // The names are derived once the whole file is echoed.
      {"name field of 4 characters", &shortName, "", Reading::faulted, echoOf(shortName, 18, 31) + "\n\n",
       "info.txt line 17: the name field \"a.r)\" is too short to give a base name (the field starts at column 16)\n"},
      {"no name field", &noNameField, "Object", Reading::faulted, echoOf(noNameField, 18, 31) + "\n\n",
       "info.txt line 17: the name field \"\" is too short to give a base name (the field starts at column 16)\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.fixture != nullptr) {
      std::vector<std::string> lines = testkit::infoLines(*c.fixture);
      if (!c.line17.empty()) lines[16] = c.line17;
      dir.write("info.txt", testkit::crlf(lines));
    }
    Reading r = readIn(dir);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    if (c.outcome == Reading::ended) {
      EXPECT_EQ(r.status, kExitFailure) << c.what;
    }
    EXPECT_EQ(r.armed, FailureEnd::infoFile) << c.what;
  }
}

TEST(ViewerInfo, TheLine26StepRunsBeforeLine27IsRead) {
  InfoFixture f;
  f.line10 = "4";
  f.line26 = "3";
  ViewerInfo seen;
  Reading r = readFixture(f, [&](const ViewerInfo& partial) {
    seen = partial;
    fault("stop here");
  });
  EXPECT_EQ(r.outcome, Reading::faulted);
  EXPECT_EQ(r.out, echoOf(f, 18, 26));  // line 27 neither read nor echoed
  EXPECT_EQ(seen.line10Value, 4);
  EXPECT_EQ(seen.line26Value, 3);
  EXPECT_EQ(xyz(seen.extentMax), (Xyz{2, 3, 9}));
  EXPECT_EQ(xyz(seen.fromPoint), (Xyz{0, 0, 0}));
}

}  // namespace
}  // namespace morwenth
