#include "front/start_up.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/failure.h"
#include "front/command_line.h"
#include "support/scratch.h"
#include "text/number_text.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::InfoFixture;
using testkit::infoText;
using testkit::runIn;
using testkit::RunSetup;
using testkit::ScratchDir;

// The traditional screen, which the long help starts with.
const std::string kScreen =
    "\n\n\n"
    "  I know a few command-line parameters :\n"
    "\n"
    "  [2]       :creates the scene file compatible with POVRAY v2.0\n"
    "  [vivid]   :creates the scene file compatible with ViVid v2.0,\n"
    "  [x.map]   :creates the scene file compatible with ViVid v2.0 OR\n"
    "             PovRay v2.1 using x.map as color-height map; \n"
    "             use [-crc x.map] or [-csc x.map] for central_radial_coloring or\n"
    "             central_square_coloring.\n"
    "  [-h]      :to get 'on screen' help.\n"
    "  [-v]      :will print the version number of MorWenth to the screen\n"
    "\n";

// The whole help as its own function writes it (its lines are tested with
// the word table).
const std::string kHelp = [] {
  // Taken from showHelp at start-up, so the tables below can demand the complete help without a
  // second copy of it. A change to the help text thus reaches the expected output by itself; the
  // part spelled out in kScreen is held separately in the colour test.
  Console console = Console::transcript();
  showHelp(console);
  return console.out();
}();
const std::string kNoTracer = "no tracer chosen: add 2 for POV-Ray, vivid for ViVid or gltf for glTF\n";

const std::string kInfoFailure = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";
const std::string kNoInfo = kInfoFailure + "info.txt: not found\n";

std::string twoTargets(const std::string& first, const std::string& second) {
  return "The words \"" + first + "\" and \"" + second +
         "\" each choose what to write; one target a run (gltf, 2 or vivid), exiting.\n";
}

TEST(StartUp, ScreensAndRefusalsWithTheirStatuses) {
  struct Case {
    const char* line;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"-v", 0, "MorWenth version 3.0\n", ""},
      {"--version", 0, "MorWenth version 3.0\n", ""},
      {"-h", 0, kHelp, ""},
      {"--help", 0, kHelp, ""},
      {"-h -v", 0, kHelp, ""},
      {"x.map -v", 0, "MorWenth version 3.0\n", ""},
      {"", 2, kHelp, kNoTracer},
      {"-crc", 2, kHelp, kNoTracer},
      {"x.map", 2, kHelp, kNoTracer},
      {"-mesh -pov37 metal", 2, kHelp, kNoTracer},
      {"pov", 2, kHelp, "Don't know what you mean, exciting \n"},
      {"POV -v", 2, kHelp, "Don't know what you mean, exciting \n"},
      // A file's name chooses no target.
      {"povray.map", 2, kHelp, kNoTracer},
      {"vivid.map", 2, kHelp, kNoTracer},
      {"vivid-crc", 2, kHelp, kNoTracer},  // ViVid's colouring chooses it only beside a map
      // Two targets are refused before anything is read.
      {"2 vivid", 2, "", twoTargets("2", "vivid")},
      {"vivid 2", 2, "", twoTargets("2", "vivid")},
      {"pov-crc x.map vivid", 2, "", twoTargets("pov-crc", "vivid")},
      {"vivid-crc -crc x.map pov-csc", 2, "", twoTargets("pov-csc", "vivid-crc")},
      {"2 vivid-crcr", 2, "", twoTargets("2", "vivid-crcr")},
      {"vivid gltf", 2, "", twoTargets("gltf", "vivid")},
      // No info.txt: the roads that were chosen fail on it.
      {"2", 1, "", kNoInfo},
      {"vivid", 1, "", kNoInfo},
      // -q: only what went wrong, but the screens asked for.
      {"-q -h", 0, kHelp, ""},
      {"--version -Q", 0, "MorWenth version 3.0\n", ""},
      {"-q", 2, "", kNoTracer},
      {"pov -q", 2, "", "Don't know what you mean, exciting \n"},
      {"-q 2", 1, "", kNoInfo},
      {"2 -C", 2, "", "The word -C takes a directory after it, exiting.\n"},
      {"vivid-crc x.map", 1, "", kNoInfo},
      {"gltf vivid-crc x.map", 1, "", kNoInfo},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    testkit::RunResult result = runIn(dir, c.line);
    EXPECT_EQ(result.status, c.status) << c.line;
    EXPECT_EQ(result.out, c.out) << c.line;
    EXPECT_EQ(result.err, c.err) << c.line;
  }
}

TEST(StartUp, TheHelpScreenIsYellowThenWhite) {
  ScratchDir dir;
  RunSetup setup;
  // With markColours the transcript shows colour changes as numbers in braces, so their places in
  // the output can be tested: 14 before the help and 15 after it.
  setup.markColours = true;
  for (const char* line : {"", "-h"}) {
    testkit::RunResult result = runIn(dir, line, setup);
    EXPECT_EQ(result.out, "{14}" + kHelp + "{15}") << line;
    // The comparison above would also pass if the help lost its opening, since kHelp comes from
    // the same function. This check against the text written out in kScreen catches that.
    EXPECT_EQ(kHelp.substr(0, kScreen.size()), kScreen);
  }
}

// A path is opened as typed, however long the command line; a plain name
// is still found in any case. The messages name the map lower-cased, as
// the traditional ones do, but for the one that says it is missing.
TEST(StartUp, APathIsOpenedAsTypedOnALineOfAnyLength) {
  const std::string deep = "Colour-Maps/" + std::string(90, 'D') + "/Hills.MAP";
  const struct {
    std::string words;
    int status;
    std::string err;
  } cases[] = {
      {"-crc " + deep + " vivid", 0, ""},
      {"-crc HILLS.map vivid", 0, ""},
      {"-crc " + lower(deep) + " vivid", 1,
       lower(deep) + " not found, or incomplete ...>> exiting\n" + "hills.map: not found\n"},
      {"-crc Colour-Maps/" + std::string(90, 'D') + "/hills.map vivid", 1,
       "Colour-Maps/" + std::string(90, 'D') + "/hills.map not found, or incomplete ...>> exiting\n" +
           "hills.map: not found\n"},
  };
  ASSERT_GT(cases[0].words.size(), 99u) << "longer than the traditional line";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;
    testkit::copyExample(dir, "surface-ray");
    std::filesystem::create_directories((dir.path() / deep).parent_path());
    std::filesystem::copy_file(dir.path() / "hills.map", dir.path() / deep);
    const testkit::RunResult result = runIn(dir, c.words);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
  }
}

const std::string kQuestion =
    "MORWENTH.CFG not found \n"
    "Give the full path where to find the .POT or .GIF files.\n"
    "like: /home/me/pictures/\n"
    "? ";

// The height-field road needs the picture directory; its first run asks.
TEST(StartUp, FirstHeightFieldRunAsksForThePictureDirectoryAndWritesTheConfiguration) {
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  RunSetup setup;
  // Without this the directory would already hold a configuration and nothing would be asked.
  setup.writeConfig = false;
  setup.typed = "/srv/pictures/\n";
  testkit::RunResult result = runIn(dir, "2", setup);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(0, kQuestion.size()), kQuestion);
  // The answer was typed with a plain line feed, but the file ends its line with a carriage return
  // and a line feed.
  EXPECT_EQ(dir.read("morwenth.cfg"), "/srv/pictures/\r\n");
  EXPECT_NE(dir.read("tree.pov").find("\"/srv/pictures/tree.pot\""), std::string::npos);

  // The second run finds it and asks nothing: the same run without the question.
  setup.typed.reset();
  // The setup still writes no configuration, so the file found here is the one the first run left.
  // As no typed input remains, a second question would end the run with status 1.
  testkit::RunResult again = runIn(dir, "2", setup);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, result.out.substr(kQuestion.size()));
}

// A directory typed without its final "/" would glue the picture names to
// its own; where it exists the "/" is added and the user told.
TEST(StartUp, ATypedDirectoryGetsItsSlash) {
  struct Case {
    std::string typed;
    std::string kept;
    std::string err;
  } cases[] = {
      {"pics", "pics/", "\"pics\" is a directory: \"/\" added, kept as \"pics/\"\n"},
      {"pics/", "pics/", ""},
      {"nowhere", "nowhere", ""},  // no such directory: kept as typed
      {"", "", ""},
  };
  // The directory pics is made inside the scratch directory in every row, so "pics" and "pics/"
  // exist there and "nowhere" does not. For "pics" the run must store "pics/" and name
  // "pics/tree.pot" in the scene. For "nowhere" nothing is added, and the scene names
  // "nowheretree.pot".
  for (const Case& c : cases) {
    ScratchDir dir;
    testkit::copyExample(dir, "tree");
    std::filesystem::create_directory(dir.path() / "pics");
    RunSetup setup;
    setup.writeConfig = false;
    setup.typed = c.typed + "\n";
    testkit::RunResult result = runIn(dir, "2", setup);
    EXPECT_EQ(result.status, 0) << c.typed;
    EXPECT_EQ(dir.read("morwenth.cfg"), c.kept + "\r\n") << c.typed;
    // The pictures are not in pics/: the warning of every such run follows.
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.typed;
    // Searching starts behind the expected message, so a repeated one is caught. In rows with an
    // empty err the line above compares nothing, and this search through the whole of standard
    // error does the work.
    EXPECT_EQ(result.err.find("is a directory", c.err.size()), std::string::npos) << c.typed;
    EXPECT_NE(dir.read("tree.pov").find("\"" + c.kept + "tree.pot\""), std::string::npos) << c.typed;
  }
}

// Only the height-field road asks: every other road of the bundled examples
// runs alike in a directory without morwenth.cfg and with no keyboard, and
// writes none.
TEST(StartUp, OnlyTheHeightFieldRoadNeedsTheConfiguration) {
  struct Case {
    const char* example;
    const char* words;
  } cases[] = {
      {"tree", "2 -mesh"},
      {"tree", "vivid"},
      {"surface-raw", "vivid metal"},
      {"surface-ray", "hills.map 2 -mesh"},
      {"lsystem-pov-inc", "2"},
      {"lsystem-vivid", "-crc leaves.map vivid"},
      {"lsystem-pov-object", "2 -pov37"},
  };
  for (const Case& c : cases) {
    ScratchDir configured, bare;
    testkit::copyExample(configured, c.example);
    testkit::copyExample(bare, c.example);
    RunSetup setup;
    setup.writeConfig = false;
    const testkit::RunResult expected = runIn(configured, c.words);
    const testkit::RunResult result = runIn(bare, c.words, setup);
    EXPECT_EQ(result.status, 0) << c.words << result.err;
    EXPECT_EQ(result.out, expected.out) << c.words;
    EXPECT_EQ(result.err, expected.err) << c.words;
    EXPECT_FALSE(bare.exists("morwenth.cfg")) << c.words;
  }
  ScratchDir tree;
  testkit::copyExample(tree, "tree");
  RunSetup setup;
  setup.writeConfig = false;
  const testkit::RunResult asked = runIn(tree, "2", setup);
  EXPECT_EQ(asked.status, 1);
  EXPECT_EQ(asked.out, kQuestion);
  EXPECT_EQ(asked.err, "No picture directory given (input ended); morwenth.cfg not written, exiting.\n");
  EXPECT_EQ(tree.names(), std::vector<std::string>({"info.txt", "tree.gif", "tree.pot", "tree.ray"}));
}

// A run that ends before any conversion (a screen, a refusal, no tracer
// chosen, two targets) neither asks nor reads nor writes the
// configuration; its screens are those of a configured run.
TEST(StartUp, RunsThatEndBeforeAConversionNeedNoConfiguration) {
  const char* lines[] = {"-h",  "--help", "-v",   "--version",    "",       "x.map", "-crc",
                         "pov", "-h 2",   "2 -v", "vivid.map -h", "2 vivid"};
  for (const char* line : lines) {
    ScratchDir configured;
    testkit::RunResult expected = runIn(configured, line);
    ScratchDir empty;
    RunSetup setup;
    setup.writeConfig = false;
    setup.typed = "typed/\n";  // would be taken if anything asked
    testkit::RunResult result = runIn(empty, line, setup);
    EXPECT_EQ(result.status, expected.status) << line;
    EXPECT_EQ(result.out, expected.out) << line;
    EXPECT_EQ(result.err, expected.err) << line;
    EXPECT_TRUE(empty.names().empty()) << line;
  }
}

// The dialogue may wait for the user as long as they like; the banner's time
// is that of the run after it.
TEST(StartUp, TheClockIsReadOnceAfterTheDialogue) {
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  Console console = Console::transcript(std::string("/srv/pictures/\n"));
  int readings = 0;
  std::string shownBefore;
  // The clock is passed as a function and not as a finished reading. It counts its calls and
  // copies what the console has shown so far, which reveals when the program asks for the time.
  morwenth::Run run(dir.path(), console, [&] {
    ++readings;
    shownBefore = console.out();
    return testkit::testClock();
  });
  EXPECT_EQ(runMorWenth(run, {"2"}), 0);
  EXPECT_EQ(readings, 1);
  // The question ends in "? ", so finding it in the copy proves that the dialogue was already on
  // the screen when the clock was read.
  EXPECT_NE(shownBefore.find("? "), std::string::npos) << shownBefore;
  EXPECT_EQ(run.runTime, "11:00:00");
}

TEST(StartUp, TheDialogueTakesALastLineWithoutItsEndAndAnEmptyLine) {
  // The first answer ends with the input itself and has no line feed; the second is a bare line
  // feed. Both count as answers, unlike input that ends before anything is typed, which is refused
  // with status 1 in a later test.
  for (const char* typed : {"/srv/pictures/", "\n"}) {
    ScratchDir dir;
    testkit::copyExample(dir, "tree");
    RunSetup setup;
    setup.writeConfig = false;
    setup.typed = typed;
    EXPECT_EQ(runIn(dir, "2", setup).status, 0);
    // An empty answer is stored as a lone line end, so the file is still written and is not zero
    // bytes long.
    std::string expected = typed[0] == '\n' ? "\r\n" : std::string(typed) + "\r\n";
    EXPECT_EQ(dir.read("morwenth.cfg"), expected);
  }
}

TEST(StartUp, AnEmptyConfigurationFileAsksAgain) {
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  // The file exists but holds no line at all. It is treated like a missing one, and the answer
  // then replaces it.
  dir.write("morwenth.cfg", "");
  RunSetup setup;
  setup.writeConfig = false;
  setup.typed = "x/\n";
  EXPECT_EQ(runIn(dir, "2", setup).out.substr(0, kQuestion.size()), kQuestion);
  EXPECT_EQ(dir.read("morwenth.cfg"), "x/\r\n");
}

// The answer is kept as typed; one naming a directory that is not there is
// named in a warning, and a shell's "~" is not expanded.
TEST(StartUp, AnAnswerNamingNoDirectoryIsWarnedOfAndKept) {
  const struct {
    const char* typed;
    std::string warning;  // empty: none
  } cases[] = {
      {"~/pics/",
       "warning: the picture directory \"~/pics/\" does not exist (a \"~\" is not expanded; type the full path); "
       "morwenth.cfg keeps it as typed\n"},
      {"~/pics/tree-",
       "warning: the picture directory \"~/pics/\" does not exist (a \"~\" is not expanded; type the full path); "
       "morwenth.cfg keeps it as typed\n"},
      {"nowhere/", "warning: the picture directory \"nowhere/\" does not exist; morwenth.cfg keeps it as typed\n"},
      {"pics/", ""},
      {"pics", ""},   // a directory that is there: "/" added, with a line of its own
      {"tree-", ""},  // a prefix of the names in the run's own directory
      {"", ""},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    testkit::copyExample(dir, "tree");
    std::filesystem::create_directory(dir.path() / "pics");
    RunSetup setup;
    setup.writeConfig = false;
    setup.typed = std::string(c.typed) + "\n";
    const testkit::RunResult r = runIn(dir, "2", setup);
    EXPECT_EQ(r.status, 0) << c.typed;
    const std::string added =
        std::string(c.typed) == "pics" ? "\"pics\" is a directory: \"/\" added, kept as \"pics/\"\n" : "";
    // The pictures are not there: the height-field road's own warning follows.
    std::string err;
    for (std::size_t at = 0, end; at < r.err.size(); at = end + 1) {
      end = r.err.find('\n', at);
      const std::string line = r.err.substr(at, end + 1 - at);
      if (line.find("POV-Ray will not find") == std::string::npos) err += line;
    }
    EXPECT_EQ(err, added + c.warning) << c.typed;
    const std::string kept = std::string(c.typed) == "pics" ? "pics/" : c.typed;
    EXPECT_EQ(dir.read("morwenth.cfg"), kept + "\r\n") << c.typed;
    EXPECT_NE(dir.read("tree.pov").find("pot \"" + kept + "tree.pot\""), std::string::npos) << c.typed;
  }
}

TEST(StartUp, TheDialogueEndsCleanlyWhenInputEndsOrTheFileCannotBeWritten) {
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  RunSetup setup;
  setup.writeConfig = false;
  testkit::RunResult closed = runIn(dir, "2", setup);
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, "No picture directory given (input ended); morwenth.cfg not written, exiting.\n");
  EXPECT_FALSE(dir.exists("morwenth.cfg"));

  // Empty, so asked over, and write-protected, so not replaced.
  dir.write("morwenth.cfg", "");
  std::filesystem::permissions(dir.path() / "morwenth.cfg", std::filesystem::perms::owner_read);
  setup.typed = "x/\n";
  testkit::RunResult blocked = runIn(dir, "2", setup);
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "Can not write morwenth.cfg, exiting.\n");
}

// A configuration that is no regular file is someone else's: the run is
// refused, not asked over (which would wait on the keyboard for nothing).
TEST(StartUp, AConfigurationThatIsNoFileIsRefused) {
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  std::filesystem::create_directory(dir.path() / "morwenth.cfg");
  RunSetup setup;
  setup.writeConfig = false;
  setup.typed = "x/\n";
  testkit::RunResult blocked = runIn(dir, "2", setup);
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.out.find("MORWENTH.CFG not found"), std::string::npos);
  EXPECT_EQ(blocked.err,
            "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n"
            "morwenth.cfg: a directory, not a file; MorWenth reads only regular files\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "morwenth.cfg"));
}

// Every file of a directory by name, with what it holds.
std::map<std::string, std::string> filesOf(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// -C from another directory is a run started in DIR: the same console and
// the same files there (the L-system's include file quotes the words), its
// placing there too, nothing left where the run was started.
TEST(StartUp, MinusCRunsInTheDirectoryAsIfStartedThere) {
  const struct {
    const char* example;
    const char* words;
    const char* place;  // the -C words, from the directory the run starts in
  } cases[] = {
      {"tree", "2", "-C Runs/One"},
      {"lsystem-pov-inc", "pov-crc leaves.map", "-c Runs -C One"},
      {"surface-raw", "-crc hills.map 2 -mesh -smooth", "-C Runs/One"},
      {"surface-ray", "-pov37 vivid", "-C ./Runs/../Runs/One"},  // a warning
      {"lsystem-vivid", "-crc leaves.map gltf", "-C Runs/One"},
  };
  for (const auto& c : cases) {
    ScratchDir started, elsewhere;
    testkit::copyExample(started, c.example);
    const std::filesystem::path inner = elsewhere.path() / "Runs" / "One";
    std::filesystem::create_directories(inner);
    testkit::copyExample(inner, c.example);
    RunSetup setup;
    const testkit::RunResult expected = runIn(started, c.words, setup);
    std::ofstream(inner / "morwenth.cfg", std::ios::binary) << crlf({setup.pictureDir});
    setup.writeConfig = false;
    const testkit::RunResult result = runIn(elsewhere, std::string(c.place) + " " + c.words, setup);
    EXPECT_EQ(result.status, 0) << c.words << result.err;
    EXPECT_EQ(result.out, expected.out) << c.words;
    EXPECT_EQ(result.err, expected.err) << c.words;
    EXPECT_EQ(filesOf(inner), testkit::filesIn(started)) << c.words;
    EXPECT_EQ(elsewhere.names(), std::vector<std::string>{"Runs"}) << c.words;
  }
  // An absolute directory, and the height field's question, whose answer is
  // kept in DIR.
  ScratchDir elsewhere, there;
  testkit::copyExample(there, "tree");
  RunSetup setup;
  setup.writeConfig = false;
  setup.typed = "/srv/pictures/\n";
  const testkit::RunResult asked = runIn(elsewhere, "2 -C " + there.path().string(), setup);
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out.substr(0, kQuestion.size()), kQuestion);
  EXPECT_EQ(there.read("morwenth.cfg"), "/srv/pictures/\r\n");
  EXPECT_TRUE(elsewhere.names().empty());
}

// A directory the run cannot read from ends it before anything is read, as
// a missing input does (exit status 1); the screens need none.
TEST(StartUp, MinusCWithoutADirectoryToReadReadsAndWritesNothing) {
  const std::string nothing = "; nothing was read or written\n";
  const struct {
    const char* line;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"-C nowhere 2", 1, "", "-C nowhere: no such directory" + nothing},
      {"-C tree.ray gltf", 1, "", "-C tree.ray: not a directory" + nothing},
      {"-C tree.ray/Sub vivid", 1, "", "-C tree.ray/Sub: no such directory" + nothing},
      {"-C Runs -C nowhere -q 2 -mesh", 1, "", "-C Runs/nowhere: no such directory" + nothing},
      {"-C nowhere -h", 0, kHelp, ""},
      {"-C nowhere x.map", 2, kHelp, kNoTracer},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    testkit::copyExample(dir, "tree");
    std::filesystem::create_directory(dir.path() / "Runs");
    const std::vector<std::string> before = dir.names();
    RunSetup setup;
    setup.writeConfig = false;
    setup.typed = "typed/\n";  // would be taken if anything asked
    const testkit::RunResult result = runIn(dir, c.line, setup);
    EXPECT_EQ(result.status, c.status) << c.line;
    EXPECT_EQ(result.out, c.out) << c.line;
    EXPECT_EQ(result.err, c.err) << c.line;
    EXPECT_EQ(dir.names(), before) << c.line;
  }
  if (::geteuid() == 0) return;  // root reads any directory
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "locked");
  std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::none);
  const testkit::RunResult locked = runIn(dir, "-C locked 2");
  std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_all);
  EXPECT_EQ(locked.status, 1);
  EXPECT_EQ(locked.err, "-C locked: cannot be read (Permission denied)" + nothing);
}

// -q: nothing on standard output, standard error, the status and the files
// as without it, on every kind of road and on a failure.
TEST(StartUp, QuietRunsSayOnlyWhatWentWrong) {
  const struct {
    const char* example;  // nullptr: an empty directory
    const char* words;
  } cases[] = {
      {"tree", "2"},
      {"lsystem-pov-inc", "2 -pov37"},  // the include file quotes the words
      {"lsystem-vivid", "-cac -crc leaves.map vivid"},
      {"surface-raw", "-pov37 vivid"},  // a warning
      {"surface-ray", "-crc hills.map 2 -mesh -smooth"},
      {"surface-ray", "hills.map gltf -compress"},
      {nullptr, "gltf"},
  };
  for (const auto& c : cases) {
    ScratchDir loud, quiet;
    if (c.example != nullptr) {
      testkit::copyExample(loud, c.example);
      testkit::copyExample(quiet, c.example);
    }
    const testkit::RunResult expected = runIn(loud, c.words);
    RunSetup setup;
    setup.markColours = true;
    const testkit::RunResult result = runIn(quiet, std::string(c.words) + " -q", setup);
    EXPECT_EQ(expected.out.empty(), c.example == nullptr) << c.words;
    EXPECT_EQ(result.status, expected.status) << c.words;
    EXPECT_EQ(result.out, "") << c.words;
    EXPECT_EQ(result.err, expected.err) << c.words;
    EXPECT_EQ(testkit::filesIn(quiet), testkit::filesIn(loud)) << c.words;
  }
}

// The height field's first run asks under -q too, aloud: a question waiting
// unseen would look like a run that hangs. Only the question is shown.
TEST(StartUp, QuietStillAsksForThePictureDirectory) {
  ScratchDir dir, closed;
  testkit::copyExample(dir, "tree");
  testkit::copyExample(closed, "tree");
  RunSetup setup;
  setup.writeConfig = false;
  setup.typed = "/srv/pictures/\n";
  const testkit::RunResult answered = runIn(dir, "-q 2", setup);
  EXPECT_EQ(answered.status, 0) << answered.err;
  EXPECT_EQ(answered.out, kQuestion);
  EXPECT_EQ(dir.read("morwenth.cfg"), "/srv/pictures/\r\n");
  setup.typed.reset();
  const testkit::RunResult unanswered = runIn(closed, "-q 2", setup);
  EXPECT_EQ(unanswered.status, 1);
  EXPECT_EQ(unanswered.out, kQuestion);
  EXPECT_EQ(unanswered.err, "No picture directory given (input ended); morwenth.cfg not written, exiting.\n");
}

TEST(StartUp, RunTimeRoundsTheHundredths) {
  struct Case {
    int h, m, s, hundredths;
    const char* time;
  } cases[] = {
      {10, 59, 59, 60, "11:00:00"}, {10, 59, 59, 49, "10:59:59"}, {10, 59, 59, 50, "11:00:00"},
      {0, 0, 0, 0, "00:00:00"},     {23, 59, 59, 99, "23:59:59"},  // stays in its day
  };
  for (const Case& c : cases) {
    Console console = Console::transcript();
    ClockReading clock;
    clock.year = 2026;
    clock.month = 3;
    clock.day = 7;
    clock.hour = c.h;
    clock.minute = c.m;
    clock.second = c.s;
    clock.hundredths = c.hundredths;
    morwenth::Run run(".", console, clock);
    setRunDateTime(run);
    EXPECT_EQ(run.runTime, c.time);
    EXPECT_EQ(run.runDate, "03-07-2026");
  }
}

TEST(StartUp, DataKindIsTakenInFrontOfTheLastParenthesis) {
  struct Case {
    const char* field;
    const char* kind;
  } cases[] = {
      {"tree.ray)", "ray"}, {"scene (a.ray) (b.raw)", "raw"}, {"tree.vol", ""}, {"", ""}, {"x.RAY)", "RAY"},
      {"abc)", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dataKindOf(std::string("Data file    : ") + c.field), c.kind) << c.field;
  }
  for (const char* early : {")", "a)", "ab)"}) {
    EXPECT_THROW(dataKindOf(std::string("Data file    : ") + early), Fault) << early;
  }
  // Past 35 characters of the field nothing counts; the 35th still does.
  EXPECT_EQ(dataKindOf("Data file    : " + std::string(31, 'x') + "ray)"), "ray");
  EXPECT_EQ(dataKindOf("Data file    : " + std::string(32, 'x') + "ray)"), "");
}

TEST(StartUp, KindsNoRoadTakesAreRefused) {
  struct Case {
    const char* line;
    const char* field;
    std::string err;
  } cases[] = {
      {"2", "tree.raw)",
       "\nINFO.TXT was not made with a .ray or .vol file!  -> Exit.\n"
       "info.txt line 1: data of kind \"raw\"; POV-Ray takes \"ray\" or \"vol\"; \"2 -mesh\" or \"gltf\" takes "
       "\"raw\"\n"},
      {"2", "tree.dat",
       "\nINFO.TXT was not made with a .ray or .vol file!  -> Exit.\n"
       "info.txt line 1: no \")\" ends a kind in the data-file field \"tree.dat\" (the field starts at column 16)\n"},
      {"vivid", "tree.DAT)",
       "\nINFO.TXT was not made with a .ray or .vol file....>> exiting.\n"
       "info.txt line 1: data of kind \"DAT\"; ViVid takes \"ray\", \"raw\" or \"vol\"\n"},
      {"2", "HILLS.RAW)",
       "\nINFO.TXT was not made with a .ray or .vol file!  -> Exit.\n"
       "info.txt line 1: data of kind \"RAW\"; POV-Ray takes \"ray\" or \"vol\"; \"2 -mesh\" or \"gltf\" takes "
       "\"raw\"\n"},
      {"2", "ab)",
       kInfoFailure + "info.txt line 1: a \")\" at column 3 of the data-file field, too early for a kind (the field "
                      "starts at column 16)\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    InfoFixture info;
    info.dataField = c.field;
    dir.write("info.txt", infoText(info));
    testkit::RunResult result = runIn(dir, c.line);
    EXPECT_EQ(result.status, 1) << c.field;
    EXPECT_EQ(result.out, "") << c.field;
    EXPECT_EQ(result.err, c.err) << c.field;
  }
}

// Old systems wrote the kind in capitals: every road takes it in any case
// and runs as with the lower-case kind.
TEST(StartUp, TheKindIsComparedWithoutCase) {
  struct Case {
    const char* example;
    const char* words;
    const char* field;
  } cases[] = {
      {"surface-raw", "vivid", "HILLS.RAW)"},   {"surface-ray", "hills.map vivid", "hills.Ray)"},
      {"surface-ray", "2 -mesh", "HILLS.RAY)"}, {"lsystem-vivid", "vivid", "BUSH.VOL)"},
      {"lsystem-pov-inc", "2", "Bush.Vol)"},
  };
  for (const Case& c : cases) {
    ScratchDir lower, upper;
    testkit::copyExample(lower, c.example);
    testkit::copyExample(upper, c.example);
    testkit::replaceLine(upper, "info.txt", 1, std::string("Data file    : ") + c.field);
    const testkit::RunResult expected = runIn(lower, c.words);
    const testkit::RunResult result = runIn(upper, c.words);
    EXPECT_EQ(result.status, 0) << c.field << result.err;
    EXPECT_EQ(result.out, expected.out) << c.field;
    EXPECT_EQ(result.err, expected.err) << c.field;
    std::map<std::string, std::string> files = testkit::filesIn(upper);
    files.erase("info.txt");
    std::map<std::string, std::string> expectedFiles = testkit::filesIn(lower);
    expectedFiles.erase("info.txt");
    EXPECT_EQ(files, expectedFiles) << c.field;
  }
}

// A MORWENTH_THREADS that is no worker count is named, with what is used
// instead; an empty one counts as not set.
TEST(StartUp, AWorkerSettingThatIsNoCountIsWarnedOf) {
  Console probe = Console::transcript();
  morwenth::Run coresRun(".", probe, testkit::testClock());
  // A null setting stands for a variable that is not set. The count it yields depends on the
  // machine, so it is measured here and reused as the expected value for the rows that fall back
  // to it.
  setWorkers(coresRun, nullptr);
  const int cores = coresRun.workers.count;
  const std::string using_ = "; using " + std::to_string(cores) + (cores == 1 ? " core" : " cores");
  // A whole number above the limit, such as "100", is lowered to kMaxWorkers without a warning.
  // Zero, negative numbers, fractions and letters are warned of and replaced by the machine's own
  // count.
  const struct {
    const char* setting;
    int count;
    std::string warning;
  } cases[] = {
      {nullptr, cores, ""},
      {"", cores, ""},
      {"3", 3, ""},
      {"100", kMaxWorkers, ""},
      {"abc", cores, "MORWENTH_THREADS \"abc\" is not a whole number from 1" + using_},
      {"0", cores, "MORWENTH_THREADS \"0\" is not a whole number from 1" + using_},
      {"-2", cores, "MORWENTH_THREADS \"-2\" is not a whole number from 1" + using_},
      {"1.5", cores, "MORWENTH_THREADS \"1.5\" is not a whole number from 1" + using_},
  };
  for (const auto& c : cases) {
    Console console = Console::transcript();
    morwenth::Run run(".", console, testkit::testClock());
    setWorkers(run, c.setting);
    EXPECT_EQ(run.workers.count, c.count) << (c.setting ? c.setting : "(not set)");
    // An empty warning stands for an empty list, so a setting that is accepted must leave no line
    // at all.
    const std::vector<std::string> expected =
        c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{"warning: " + c.warning};
    EXPECT_EQ(run.warnings.lines, expected) << (c.setting ? c.setting : "(not set)");
  }
}

// What a command line prints on a bundled example, where the words changed
// what it prints: the tracer a map is read for, the language of -pov37,
// the words after vivid, the words with no use on the road.
TEST(StartUp, WhatCommandLinesPrintOnTheBundledExamples) {
  const struct {
    const char* example;
    const char* words;
    const char* outHolds;  // a line standard output holds
    std::string err;
  } cases[] = {
      {"surface-ray", "hills.map 2 -mesh", "Reading and converting (hills.map) for use with POV-Ray 3.7", ""},
      {"surface-raw", "-crc hills.map 2 -mesh", "Reading and converting (hills.map) for use with POV-Ray 3.7", ""},
      {"surface-ray", "hills.map vivid", "Reading and converting (hills.map) for use with ViVid v2.0", ""},
      {"surface-ray", "vivid hills.map", "Reading and converting (hills.map) for use with ViVid v2.0", ""},
      {"lsystem-pov-inc", "pov-crc leaves.map", "Reading and converting (leaves.map) for use with ViVid v2.0", ""},
      {"lsystem-pov-inc", "-crc leaves.map gltf", "Reading and converting (leaves.map) for use with glTF 2.0", ""},
      {"surface-ray", "hills.map gltf", "Reading and converting (hills.map) for use with glTF 2.0", ""},
      {"lsystem-pov-inc", "2 -pov37", "(for POV v3.7)", ""},
      {"tree", "-pov37 2", "(for POV v3.7)", ""},
      {"tree", "2", "(for POV v2.0)", ""},
      {"surface-raw", "-pov37 vivid", "Done!",
       "warning: the word \"-pov37\" has no effect here: ViVid files are written as always; passed over\n"},
      {"surface-raw", "vivid -mesh", "Done!",
       "warning: the word \"-mesh\" has no effect here: ViVid is given the triangles as patches; passed over\n"},
      {"surface-raw", "-mesh vivid", "Done!",
       "warning: the word \"-mesh\" has no effect here: ViVid is given the triangles as patches; passed over\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    const testkit::RunResult result = runIn(dir, c.words);
    EXPECT_EQ(result.status, 0) << c.words << result.err;
    EXPECT_NE(("\n" + result.out).find("\n" + std::string(c.outHolds) + "\n"), std::string::npos) << c.words << "\n"
                                                                                                  << result.out;
    EXPECT_EQ(result.err, c.err) << c.words;
  }
}

// Every word is read before the road starts, so the order of the words
// changes nothing: the same console, warnings and files.
TEST(StartUp, TheOrderOfTheWordsChangesNothing) {
  const struct {
    const char* example;
    const char* words;
    const char* reordered;
  } cases[] = {
      {"surface-ray", "hills.map vivid", "vivid hills.map"},
      {"surface-raw", "-crc hills.map vivid", "vivid -crc hills.map"},
      {"surface-raw", "vivid -mesh -crx", "-crx -mesh vivid"},
      {"lsystem-vivid", "vivid-crcr leaves.map", "leaves.map vivid-crcr"},
      {"surface-ray", "gltf vivid-crc hills.map", "-crc hills.map gltf"},  // beside gltf only a colouring
      {"surface-ray", "2 -mesh hills.map", "hills.map -mesh 2"},
      {"tree", "2 -pov37", "-pov37 2"},  // (the L-system road writes the words themselves in a comment)
  };
  for (const auto& c : cases) {
    ScratchDir first, second;
    testkit::copyExample(first, c.example);
    testkit::copyExample(second, c.example);
    const testkit::RunResult a = runIn(first, c.words);
    const testkit::RunResult b = runIn(second, c.reordered);
    EXPECT_EQ(a.status, 0) << c.words << a.err;
    EXPECT_EQ(b.status, a.status) << c.reordered;
    EXPECT_EQ(b.out, a.out) << c.reordered;
    EXPECT_EQ(b.err, a.err) << c.reordered;
    std::map<std::string, std::string> filesA = testkit::filesIn(first), filesB = testkit::filesIn(second);
    EXPECT_EQ(filesA, filesB) << c.reordered;
  }
}

}  // namespace
}  // namespace morwenth
