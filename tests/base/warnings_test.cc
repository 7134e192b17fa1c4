// Whole runs on copies of the bundled examples: a warning on standard error,
// after everything else, wherever a run passes over what it was given, and
// nothing more: the outputs and standard output stay as they were.

#include "base/warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "text/number_text.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::RunResult;
using testkit::ScratchDir;

// One run of a bundled example with the exact warnings it must give. `what` only labels a failure,
// `example` names the folder to copy and `words` is the command line. An empty `warnings` demands
// a silent run, so such cases catch false alarms just as the others catch a missing or changed
// text.
struct Case {
  const char* what;
  const char* example;
  const char* words;
  // Works on the scratch copy before the run, so the bundled example stays as it is for the next
  // case.
  std::function<void(const ScratchDir&)> change;  // null: the example as it is
  std::vector<std::string> warnings;              // without the "warning: " in front
};

// Gives the expected texts the form they have on standard error, one line each with "warning: " in
// front. An empty list gives an empty text, which is how silence is checked.
std::string warningLines(const std::vector<std::string>& warnings) {
  std::string text;
  for (const std::string& w : warnings) text += "warning: " + w + "\n";
  return text;
}

// Runs one case in a directory of its own and compares the whole of standard error, so an extra,
// missing or reordered warning fails as well as a wrong one. `before` is what the run prints ahead
// of its warnings and `status` the exit status it must end with; the defaults describe a run that
// succeeds.
void expectWarnings(const Case& c, int status = 0, const std::string& before = "") {
  ScratchDir dir;
  testkit::copyExample(dir, c.example);
  // Calling an empty std::function throws, so a case that was given {} has to be passed over here.
  if (c.change) c.change(dir);
  RunResult result = testkit::runIn(dir, c.words);
  EXPECT_EQ(result.status, status) << c.what;
  EXPECT_EQ(result.err, before + warningLines(c.warnings)) << c.what;
}

// A word that nothing takes is named in a warning, and the run goes on. The cases fix the finer
// rules: a near miss gets a suggestion, as -pov73 gets -pov37; ab given twice is remarked on once;
// and a word that merely holds a known text, such as heavymetal, counts as taken unless it is a
// path like dir/metal.
TEST(Warnings, AWordNothingTakes) {
  const Case cases[] = {
      {"a typo",
       "tree",
       "2 -pov73",
       {},
       {"the word \"-pov73\" means nothing here; passed over (did you mean -pov37?)"}},
      {"after vivid, read all the same",
       "surface-raw",
       "vivid -crx",
       {},
       {"the word \"-crx\" means nothing here; passed over (did you mean -crc?)"}},
      {"each word once",
       "tree",
       "2 ab ab cd",
       {},
       {"the word \"ab\" means nothing here; passed over", "the word \"cd\" means nothing here; passed over"}},
      // Words that count by holding a text.
      {"metal in a name", "surface-raw", "vivid heavymetal", {}, {}},
      {"-crcr in a name", "lsystem-vivid", "-crc leaves.map vivid x-crcr", {}, {}},
      {"the words of the mesh road", "tree", "2 -mesh -smooth", {}, {}},
      {"a map with pov in a word", "lsystem-pov-inc", "leaves.map mypov", {}, {}},
      {"a map with vivid in a word", "lsystem-vivid", "leaves.map myvivid", {}, {}},
      // But not in a word that names a file, which is no slip of a word either.
      {"metal in a path",
       "surface-raw",
       "vivid dir/metal",
       {},
       {"the word \"dir/metal\" means nothing here; passed over"}},
  };
  // These runs must all end with status 0. The run after the loop is refused with status 2 because
  // no tracer was chosen, and the warning about its word still has to follow the refusal's own
  // line.
  for (const Case& c : cases) expectWarnings(c);
  // The text "pov" is looked for only when a map is named.
  expectWarnings({"pov in a word, no map", "tree", "mypov", {}, {"the word \"mypov\" means nothing here; passed over"}},
                 2, "no tracer chosen: add 2 for POV-Ray, vivid for ViVid or gltf for glTF\n");
}

// A known colouring word can still do nothing: another rule wins, there is no map, the data is of
// the other kind, or the road colours its objects in its own way. The warning must give the reason
// that holds on the road taken. Combinations matter: on triangle data with a map, -cac alone is
// reported, while -cac together with -crc is silent.
TEST(Warnings, AColouringWithoutEffectOnTheRoadTaken) {
  // The shared end of the messages about patches. It begins with a blank so that it can follow
  // "picks" directly. The mesh case spells its ending out, because it speaks of triangles instead
  // of patches.
  const std::string map = " each patch's colour from hills.map";
  // Three of the metal cases belong together: on the ViVid road the word is reported with a map
  // and on polygon data, and is silent on triangle data without a map. That agrees with
  // writePatchScene, which writes the metal surface in its triangle data branch only.
  const Case cases[] = {
      {"-cac alone with a map",
       "surface-raw",
       "-cac hills.map vivid",
       {},
       {"the word \"-cac\" has no effect here: the height rule picks" + map}},
      {"-cac after -csc",
       "surface-raw",
       "-csc -cac hills.map vivid",
       {},
       {"the word \"-csc\" has no effect here: the -cac rule picks" + map}},
      {"-cac with -crc", "surface-raw", "-crc -cac hills.map vivid", {}, {}},
      {"-csc under -crc",
       "surface-ray",
       "-csc -crc hills.map vivid",
       {},
       {"the word \"-csc\" has no effect here: the radial rule picks" + map}},
      {"-cac on polygon data",
       "surface-ray",
       "-cac hills.map vivid",
       {},
       {"the word \"-cac\" has no effect here: -cac is a rule of triangle data; the height rule picks" + map}},
      {"a colouring without a map",
       "surface-ray",
       "-crc vivid",
       {},
       {"the word \"-crc\" has no effect here: without a colour map every patch is plum"}},
      {"metal with a map",
       "surface-raw",
       "hills.map vivid metal",
       {},
       {"the word \"metal\" has no effect here: with a colour map every patch takes its own surface from hills.map"}},
      {"metal on polygon data",
       "surface-ray",
       "vivid metal",
       {},
       {"the word \"metal\" has no effect here: the metal surface is made for triangle data only"}},
      {"metal alone", "surface-raw", "vivid metal", {}, {}},
      {"pov-csc on an L-system",
       "lsystem-pov-inc",
       "pov-csc",
       {},
       {"the word \"pov-csc\" has no effect here: the generator's own colours (col_0 to col_15) colour the objects"}},
      {"-csc on the ViVid L-system",
       "lsystem-vivid",
       "-csc -crc leaves.map vivid",
       {},
       {"the word \"-csc\" has no effect here: each object takes the map colour of its distance from the centre"}},
      {"radial colouring on the eight files",
       "lsystem-pov-blobs",
       "pov-crc leaves.map",
       {},
       {"the word \"pov-crc\" has no effect here: each output?.inc file gives its objects a colour of its own"}},
      {"radial colouring on the object file",
       "lsystem-pov-object",
       "pov-crcr",
       {},
       {"the word \"pov-crcr\" has no effect here: the objects of output.pov keep the colours written there"}},
      {"colouring the height field",
       "tree",
       "pov-csc",
       {},
       {"the word \"pov-csc\" has no effect here: the height field takes its colours from its .gif picture"}},
      // The mesh follows the patch rules, but its finish is metal, map or no map.
      {"-cac alone with a map on the mesh",
       "surface-raw",
       "-cac hills.map 2 -mesh metal",
       {},
       {"the word \"-cac\" has no effect here: the height rule picks each triangle's colour from hills.map"}},
      {"a colouring on the mesh without a map",
       "surface-ray",
       "pov-crc -mesh",
       {},
       {"the word \"pov-crc\" has no effect here: without a colour map every triangle is plum"}},
  };
  for (const Case& c : cases) expectWarnings(c);
}

TEST(Warnings, ATriangleCountOtherThanInfoSays) {
  const Case cases[] = {
      {"triangle data cut short",
       "surface-raw",
       "vivid",
       [](const ScratchDir& d) { testkit::keepLines(d, "hills.raw", 70); },
       {"hills.raw holds 70 triangles; info.txt says 128"}},
      {"polygon data, height field",
       "surface-ray",
       "2",
       [](const ScratchDir& d) { testkit::keepLines(d, "hills.ray", 211); },
       {"hills.ray holds 70 triangles; info.txt says 128"}},
      {"more than it says",
       "surface-raw",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 3, "Polygons     : 100"); },
       {"hills.raw holds 128 triangles; info.txt says 100"}},
      {"no count in info.txt",
       "surface-raw",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 3, "Faces        : 100"); },
       {}},
  };
  for (const Case& c : cases) expectWarnings(c);
}

// The limits themselves count as outside, so exactly 0 and exactly 180 are both warned about. The
// expected angles imply a view width of 1 in the two surface examples: 4 / 1 × 50 = 200 and 3.6 /
// 1 × 50 = 180. The run succeeds whatever the angle.
TEST(Warnings, AViVidViewAngleOutsideZeroTo180) {
  // The end common to the three messages; only the angle in front of it differs.
  const std::string after =
      " degrees (50 times line 10 over line 26 of info.txt); outside 0 to 180 the scene comes "
      "out mirrored or empty";
  const Case cases[] = {
      {"a zoom of 4",
       "surface-raw",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 10, "Zoom factor: 4"); },
       {"the ViVid view angle is 200" + after}},
      {"exactly 180",
       "surface-ray",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 10, "Zoom factor: 3.6"); },
       {"the ViVid view angle is 180" + after}},
      {"a zoom of 0",
       "lsystem-vivid",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 10, "Zoom factor: 0"); },
       {"the ViVid view angle is 0" + after}},
  };
  for (const Case& c : cases) expectWarnings(c);
}

// The height field's scene needs tree.pot and tree.gif, and a missing one is a warning, not a
// failure. Two missing pictures share one line, which then says "pictures". A picture directory
// that does not exist on the machine, such as /no/such/pictures/, must draw no warning.
TEST(Warnings, APictureTheHeightFieldNamesIsMissing) {
  // A struct of its own, because these cases set the picture directory through RunSetup, which
  // expectWarnings does not take.
  struct PictureCase {
    const char* what;
    std::string pictureDir;
    std::vector<std::string> present;  // of tree.pot, tree.gif in that directory
    std::string warning;               // empty: none
  } cases[] = {
      {"both there", "pics/", {"tree.pot", "tree.gif"}, ""},
      {"no .gif",
       "pics/",
       {"tree.pot"},
       "tree.gif not found in \"pics/\" (from morwenth.cfg); POV-Ray will not find the height field's picture"},
      {"neither",
       "pics/",
       {},
       "tree.pot and tree.gif not found in \"pics/\" (from morwenth.cfg); POV-Ray will not find the height field's "
       "pictures"},
      {"a directory not on this machine", "/no/such/pictures/", {}, ""},
      {"an old system's directory", "c:\\graphics\\", {}, ""},
  };
  for (const PictureCase& c : cases) {
    ScratchDir dir;
    testkit::copyExample(dir, "tree");
    fs::create_directory(dir.path() / "pics");
    // The picture is moved, not copied, so one that is found was found in pics. The pictures not
    // listed stay beside the run's files and must still be reported: while a directory is named, a
    // picture lying elsewhere does not count.
    for (const std::string& name : c.present) fs::rename(dir.path() / name, dir.path() / "pics" / name);
    testkit::RunSetup setup;
    setup.pictureDir = c.pictureDir;
    RunResult result = testkit::runIn(dir, "2", setup);
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(result.err, c.warning.empty() ? "" : "warning: " + c.warning + "\n") << c.what;
  }
  // No directory text: the pictures are looked for beside the run's files.
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  testkit::RunSetup setup;
  setup.pictureDir = "";
  EXPECT_EQ(testkit::runIn(dir, "2", setup).err, "");
  // The run before this was silent with both pictures in place, so the removal alone accounts for
  // the warning. The directory is used again, which means the second run also meets the outputs of
  // the first.
  fs::remove(dir.path() / "tree.pot");
  EXPECT_EQ(testkit::runIn(dir, "2", setup).err,
            "warning: tree.pot not found in the run's own directory (morwenth.cfg names no other); POV-Ray will not "
            "find the height field's picture\n");
}

// Every command line of the bundled examples, as scripts/run-example runs
// it: the examples show words that do something, so none of them warns.
TEST(Warnings, TheBundledExamplesRunWithoutAWarning) {
  // Counts the runs for the check at the end. Without it, an examples folder in which no RUN file
  // was found would let the test pass with nothing checked.
  int runs = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples")) {
    if (!fs::exists(entry.path() / "RUN")) continue;
    const std::string example = entry.path().filename().string();
    std::ifstream lines(entry.path() / "RUN");
    for (std::string words; std::getline(lines, words);) {
      if (words.empty() || words[0] == '#') continue;
      // A fresh copy for each command line, so no run can lean on files that an earlier one left
      // behind.
      ScratchDir dir;
      testkit::copyExample(dir, example);
      testkit::RunSetup setup;
      setup.pictureDir = "";  // the example's own pictures, as the scripts name them
      RunResult result = testkit::runIn(dir, words, setup);
      const std::string key = example + ": " + words;
      EXPECT_EQ(result.status, 0) << key;
      EXPECT_EQ(result.err, "") << key;
      ++runs;
    }
  }
  EXPECT_GT(runs, 20);
}

// A number field that holds no number is read as the number rules read it,
// and a map component outside 0 to 255 written as it stands, both as
// before; the user is told the file and the line.
TEST(Warnings, NumberFieldsThatHoldNoNumber) {
  const Case cases[] = {
      {"a map component",
       "surface-raw",
       "-crc hills.map vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "hills.map", 12, "40 abc 120"); },
       {"hills.map line 12: \"abc\" is not a number; read as 0"}},
      {"numbers outside 0 to 255",
       "surface-ray",
       "hills.map 2 -mesh",
       [](const ScratchDir& d) { testkit::replaceLine(d, "hills.map", 12, "40 300 -5"); },
       {"hills.map line 12: the component 300 is outside 0 to 255; written as 1.1764"}},
      {"a negative one",
       "lsystem-vivid",
       "-crc leaves.map vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "leaves.map", 3, "-5 0 0"); },
       {"leaves.map line 3: the component -5 is outside 0 to 255; written as -.0197"}},
      {"a triangle data line",
       "surface-raw",
       "vivid",
       [](const ScratchDir& d) {
         testkit::replaceLine(d, "hills.raw", 4, "abc -2 -0.088 -1.75 -2 -0.0722 -2 -1.75 -0.0722");
       },
       {"hills.raw line 4: \"abc\" is not a number; read as 0"}},
      {"a vertex line, read as its start",
       "surface-ray",
       "2 -mesh",
       [](const ScratchDir& d) { testkit::replaceLine(d, "hills.ray", 3, "-1.75 -2x -0.0722 "); },
       {"hills.ray line 3: \"-2x\" is not a number; read as -2"}},
      {"the height-field road's pass",
       "tree",
       "2",
       [](const ScratchDir& d) { testkit::replaceLine(d, "tree.ray", 2, "1 1 zz "); },
       {"tree.ray line 2: \"zz\" is not a number; read as 0"}},
      {"an info.txt number line",
       "surface-raw",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 19, "Minimum      : -2 abc -1.1725)"); },
       {"info.txt line 19: \"abc\" is not a number; read as 0 (the field starts at column 16)"}},
      {"a gap of two blanks in info.txt",
       "lsystem-pov-inc",
       "2",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 29, "Up           : 0  1 0)"); },
       {"info.txt line 29: \"\" is not a number; read as 0 (the field starts at column 16)"}},
      {"info.txt's view width",
       "surface-ray",
       "vivid",
       [](const ScratchDir& d) { testkit::replaceLine(d, "info.txt", 26, "View width : 1,5"); },
       {"info.txt line 26: \"1,5\" is not a number; read as 1 (the field starts at column 14) (a decimal comma? "
        "MorWenth reads \".\" as the decimal point)"}},
      // The generator's lines, on every road that reads their numbers: "nan"
      // and "inf" hold no digits, so the rules read them as 0.
      {"a branch of output.inc",
       "lsystem-pov-inc",
       "2",
       [](const ScratchDir& d) {
         // The nan stands between two commas here, and this road quotes it without the comma that
         // follows it.
         testkit::replaceLine(d, "output.inc", 2,
                              "object { l_base scale <0.21, 1.1, 0.21> rotate <0, nan, 30> rotate <0, 0, 0> translate "
                              "<0, 2.2, 0> finish { t_base } pigment { col_1 } }");
       },
       {"output.inc line 2: \"nan\" is not a number; read as 0"}},
      {"a leaf of output.inc on the ViVid road",
       "lsystem-vivid",
       "vivid",
       [](const ScratchDir& d) {
         // On the ViVid road the quoted field keeps the comma behind it, "inf,", unlike the other
         // roads in this table, so the expected text depends on the road as well as on the line.
         testkit::replaceLine(
             d, "output.inc", 9,
             "triangle { <-1.6, 5.9, 1.1>, <-2.1, inf, 1.5>, <-1.3, 6.7, 1.4> finish { t_leaf } pigment "
             "{ col_4 } }");
       },
       {"output.inc line 9: \"inf,\" is not a number; read as 0"}},
      {"output.inc on the glTF road, the first field of a line named",
       "lsystem-pov-inc",
       "gltf",
       [](const ScratchDir& d) {
         // Both -inf and nan are in this line, but only -inf is expected: a line gets one remark,
         // for the first field that fails, however many more follow.
         testkit::replaceLine(d, "output.inc", 1,
                              "object { l_base scale <0.3, 1.4667, 0.3> rotate <-inf, 0, 0> rotate <0, 0, 0> translate "
                              "<0, nan, 0> finish { t_base } pigment { col_1 } }");
       },
       {"output.inc line 1: \"-inf\" is not a number; read as 0"}},
      {"output.pov on the glTF road",
       "lsystem-pov-object",
       "gltf",
       [](const ScratchDir& d) {
         // The field is quoted in the letters it was written in, NaN and not nan.
         testkit::replaceLine(d, "output.pov", 29,
                              "triangle { <-1.2763, 5.2488, 1.0819>, <-1.0055, 5.5702, NaN>, <-1.2659, 5.5777, 0.9626> "
                              "finish { t_leaf } pigment { color col_2 } }");
       },
       {"output.pov line 29: \"NaN\" is not a number; read as 0"}},
      {"a blob component",
       "lsystem-pov-blobs",
       "gltf",
       [](const ScratchDir& d) {
         // Reading stops at the first character that cannot continue the number, so "1.#INF" gives
         // 1, while the nan on the next line has no digit to begin with and gives 0. Two faulty
         // lines of one file make two warnings, in the order of the lines.
         testkit::replaceLine(d, "output1.inc", 3, "sphere { <0, 0.7333, 0>, 0.51, 1.#INF }");
         testkit::replaceLine(d, "output1.inc", 4, "sphere { <0, nan, 0>, 0.51, 1 }");
       },
       {"output1.inc line 3: \"1.#INF\" is not a number; read as 1",
        "output1.inc line 4: \"nan\" is not a number; read as 0"}},
      // Fields the rules read whole, and an empty map line (black), draw none.
      {"numbers in other forms",
       "surface-raw",
       "-crc hills.map vivid",
       [](const ScratchDir& d) {
         // &H28 is hexadecimal, 2 × 16 + 8 = 40, and 2E2 is 200. Each field is used up to its last
         // character and lies within 0 to 255, so neither of the two remarks applies.
         testkit::replaceLine(d, "hills.map", 12, "&H28 2E2 120.0");
         testkit::replaceLine(d, "hills.map", 13, "");
       },
       {}},
  };
  for (const Case& c : cases) expectWarnings(c);
}

// A number followed by what the viewer itself writes after one (a closing
// ")", the "," between the numbers of a line) reads whole and is silent; one
// whose rest would be lost is warned, whether it stands in info.txt, a data
// file or a map.
TEST(Warnings, OnlyNumbersWithALostRestAreWarned) {
  // Each form is tried as the text of a single field. One closing ")" or "," is accepted but a
  // second is not: "2.000," is silent, while "2,," reads as 2 with a warning. A "," alone has no
  // digits and reads as 0, and "1e" loses its unfinished exponent and reads as 1.
  const struct {
    const char* form;
    const char* readAs;  // nullptr: silent
  } forms[] = {
      {"1.000000)", nullptr}, {"2.000,", nullptr}, {"&H1F)", nullptr}, {"2.5E1,", nullptr},
      {"12abc", "12"},        {"abc", "0"},        {"1e", "1"},        {"12,5", "12"},
      {"1.5))", "1.5"},       {"2,,", "2"},        {",", "0"},         {"1)2", "1"},
      {"nan", "0"},           {"-inf", "0"},       {"1.#INF", "1"},    {"Infinity)", "0"},
  };
  const struct {
    const char* file;
    int line;
    const char* example;
    const char* words;
    std::function<std::string(const std::string&)> lineWith;
    const char* column;  // info.txt's remarks say where the field starts
  } places[] = {
      {"info.txt", 26, "surface-raw", "2 -mesh", [](const std::string& f) { return "View width : " + f; },
       " (the field starts at column 14)"},
      {"hills.raw", 4, "surface-raw", "vivid",
       [](const std::string& f) { return f + " -2 -0.1938 -1 -1.5 -0.4061 -1.5 -1.5 -0.5497"; }, ""},
      {"hills.map", 12, "surface-raw", "-crc hills.map vivid", [](const std::string& f) { return "51 " + f + " 123"; },
       ""},
  };
  // All 16 forms are tried in all 3 places, 48 runs together, so the readers of the three files
  // are held to the same idea of a whole number.
  for (const auto& place : places) {
    for (const auto& form : forms) {
      // Needs a name and a place of its own because Case keeps only a pointer: the text behind
      // what.c_str() has to live until expectWarnings returns.
      const std::string what = std::string(place.file) + " holding \"" + form.form + "\"";
      std::vector<std::string> warnings;
      if (form.readAs != nullptr) {
        // The parts follow the order of the printed message: file and line, the field, the value
        // read, the column for info.txt, and last the hint about decimal commas. Among these forms
        // only 12,5 gets the hint; in "2,," no digit follows the comma. Making one side a
        // std::string compares the characters, where two plain pointers would compare addresses.
        warnings.push_back(std::string(place.file) + " line " + std::to_string(place.line) + ": \"" + form.form +
                           "\" is not a number; read as " + form.readAs + place.column +
                           (form.form == std::string("12,5") ? std::string(kDecimalCommaHint) : ""));
      }
      // The change captures the loop variables by reference. That holds because expectWarnings
      // calls it before it returns and keeps no copy.
      expectWarnings(
          {what.c_str(), place.example, place.words,
           [&](const ScratchDir& d) { testkit::replaceLine(d, place.file, place.line, place.lineWith(form.form)); },
           warnings});
    }
  }
}

// The number lines of info.txt, cut at blanks and ")": the viewer's own
// forms are silent, a piece whose rest would be lost is warned.
TEST(Warnings, InfoNumberLinesInTheViewersForms) {
  const struct {
    const char* field;
    const char* warning;  // nullptr: silent
  } cases[] = {
      {"6.500, -8.500, 4.200)", nullptr},
      {"1.000, 2.000, 3.000)", nullptr},
      {"1.5 2 -3.25)", nullptr},
      // A blank after the ")" ends one more piece, which moves every later number.
      {"6.5 -8.5 4.2) ", "info.txt line 27: \"\" is not a number; read as 0 (the field starts at column 16)"},
      {"6.5 -8.5 12,5)",
       "info.txt line 27: \"12,5\" is not a number; read as 12 (the field starts at column 16) (a decimal comma? "
       "MorWenth reads \".\" as the decimal point)"},
      {"6.5 -8.5q 4.2)", "info.txt line 27: \"-8.5q\" is not a number; read as -8.5 (the field starts at column 16)"},
      {"6.5 1e 4.2)", "info.txt line 27: \"1e\" is not a number; read as 1 (the field starts at column 16)"},
  };
  for (const auto& c : cases) {
    expectWarnings({c.field, "lsystem-vivid", "vivid",
                    [&](const ScratchDir& d) {
                      // The label with its colon and blank takes 15 characters, so the text put
                      // behind it starts at column 16, as the warnings say.
                      testkit::replaceLine(d, "info.txt", 27, std::string("From         : ") + c.field);
                    },
                    c.warning == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.warning}});
  }
}

// The remarks change no byte: the run's files are those of the same run
// with the fields written as they were read.
TEST(Warnings, NumberRemarksChangeNoByte) {
  // `odd` is a line with one faulty number and `asRead` the same line with the value the reader
  // takes for it: -2x becomes -2, and abc becomes 0.
  const struct {
    const char* example;
    const char* words;
    const char* file;
    int line;
    const char* odd;
    const char* asRead;
  } cases[] = {
      {"surface-raw", "-crc hills.map vivid", "hills.map", 12, "40 abc 120", "40 0 120"},
      {"surface-raw", "vivid", "hills.raw", 4, "abc -2 -0.088 -1.75 -2 -0.0722 -2 -1.75 -0.0722",
       "0 -2 -0.088 -1.75 -2 -0.0722 -2 -1.75 -0.0722"},
      {"surface-ray", "hills.map 2 -mesh", "hills.ray", 3, "-1.75 -2x -0.0722 ", "-1.75 -2 -0.0722 "},
      {"lsystem-vivid", "vivid", "info.txt", 27, "From         : 7.25 -9.5q 5.375)", "From         : 7.25 -9.5 5.375)"},
  };
  for (const auto& c : cases) {
    // Two copies that are alike except for the one line, so a difference between their outputs can
    // only come from the way that line was read.
    ScratchDir odd, plain;
    testkit::copyExample(odd, c.example);
    testkit::copyExample(plain, c.example);
    testkit::replaceLine(odd, c.file, c.line, c.odd);
    testkit::replaceLine(plain, c.file, c.line, c.asRead);
    const RunResult a = testkit::runIn(odd, c.words), b = testkit::runIn(plain, c.words);
    EXPECT_EQ(a.status, 0) << c.odd;
    // Shows that the odd line was really remarked on and the plain one was not. Without these two
    // checks, equal files would say nothing about the effect of a remark.
    EXPECT_NE(a.err, "") << c.odd;
    EXPECT_EQ(b.err, "") << c.asRead;
    std::map<std::string, std::string> filesA = testkit::filesIn(odd), filesB = testkit::filesIn(plain);
    // The changed input lies in both directories and differs on purpose, so it is taken out before
    // the comparison; the outputs and the other inputs stay in.
    filesA.erase(c.file);
    filesB.erase(c.file);
    EXPECT_EQ(filesA, filesB) << c.odd;
    // The echo of info.txt shows the line as it is.
    if (std::string(c.file) != "info.txt") {
      EXPECT_EQ(a.out, b.out) << c.odd;
    }
  }
}

// A UTF-8 byte-order mark in front of any input (an editor's, invisible) is
// no text: the run is the run without it, byte for byte and without a
// warning, on one worker and on several.
TEST(Warnings, AByteOrderMarkInFrontOfAnInputIsNoText) {
  const struct {
    const char* example;
    const char* words;
    const char* file;
  } cases[] = {
      {"surface-raw", "-crc hills.map gltf", "hills.raw"},
      {"surface-raw", "-crc hills.map gltf", "hills.map"},
      {"surface-raw", "-crc hills.map gltf", "info.txt"},
      {"surface-raw", "2 -mesh -smooth", "hills.raw"},
      {"surface-ray", "hills.map vivid", "hills.ray"},
      {"surface-ray", "hills.map 2 -mesh", "hills.map"},
      {"tree", "2", "tree.ray"},
      {"tree", "2", "morwenth.cfg"},
      {"lsystem-pov-inc", "2", "output.inc"},
      {"lsystem-vivid", "-crc leaves.map vivid", "leaves.map"},
      {"lsystem-pov-object", "2", "output.pov"},
      {"lsystem-pov-object", "gltf", "output.pov"},
      {"lsystem-pov-blobs", "2", "output3.inc"},
      {"lsystem-pov-blobs", "gltf -detail 3", "output0.inc"},
  };
  for (const auto& c : cases) {
    // The second number is the size of a piece in bytes. With pieces of 64 bytes the files are cut
    // finely, and the mark stands in front of the first piece only; one worker with 1 << 20 bytes
    // covers the plain way through.
    for (const Workers workers : {Workers{1, 1 << 20}, Workers{3, 64}}) {
      const std::string what = std::string(c.file) + " (" + c.words + "), " + std::to_string(workers.count);
      ScratchDir plain, marked;
      testkit::copyExample(plain, c.example);
      testkit::copyExample(marked, c.example);
      testkit::RunSetup setup;
      setup.workers = workers;
      setup.pictureDir = "";
      const RunResult a = testkit::runIn(plain, c.words, setup);
      // The marked run must use the same morwenth.cfg as the plain one, so the file is copied and
      // writeConfig is switched off below. The copy has to come before the mark is added: where
      // morwenth.cfg is itself the file under test, the other order would overwrite the marked
      // file.
      marked.write("morwenth.cfg", plain.read("morwenth.cfg"));
      marked.write(c.file, "\xEF\xBB\xBF" + marked.read(c.file));
      setup.writeConfig = false;
      const RunResult b = testkit::runIn(marked, c.words, setup);
      ASSERT_EQ(a.status, 0) << what << a.err;
      EXPECT_EQ(b.status, 0) << what;
      EXPECT_EQ(b.err, "") << what;
      EXPECT_EQ(b.out, a.out) << what;
      auto filesA = testkit::filesIn(plain), filesB = testkit::filesIn(marked);
      filesA.erase(c.file);
      filesB.erase(c.file);
      // The comparison stands inside EXPECT_TRUE, so a failure names the case without printing the
      // full contents of every file in both maps.
      EXPECT_TRUE(filesA == filesB) << what;
    }
  }
}

// Numbers written with a decimal comma: the first warning of the run says
// what the comma may mean, the others only what was read.
TEST(Warnings, ADecimalCommaIsNamedOnceARun) {
  ScratchDir dir;
  testkit::copyExample(dir, "surface-raw");
  // Six of the nine fields have a comma, yet each line gives one remark, for its first faulty
  // field, -0,353, which reads as 0 because reading stops at the comma. All 128 lines are faulty
  // and three are shown, which leaves 128 - 3 = 125 to be counted.
  for (std::size_t line = 1; line <= 128; ++line)
    testkit::replaceLine(dir, "hills.raw", line, "-2 -2 -0,353 -1,5 -2 -0,1938 -1,5 -1,5 -0,5497");
  // The map is read before the triangles, so this line gives the first warning of the run and
  // takes the hint; the warnings for hills.raw then go without it.
  testkit::replaceLine(dir, "hills.map", 12, "40 12,5 120");
  // The same text is expected on both roads, with one worker and with four: the hint goes to the
  // first warning in reading order, not to the piece that happens to be finished first.
  for (const char* words : {"-crc hills.map vivid", "-crc hills.map gltf"}) {
    for (const Workers workers : {Workers{1, 1 << 20}, Workers{4, 100}}) {
      testkit::RunSetup setup;
      setup.workers = workers;
      const RunResult r = testkit::runIn(dir, words, setup);
      EXPECT_EQ(r.status, 0) << words;
      EXPECT_EQ(r.err, "warning: hills.map line 12: \"12,5\" is not a number; read as 12" +
                           std::string(kDecimalCommaHint) +
                           "\n"
                           "warning: hills.raw line 1: \"-0,353\" is not a number; read as 0\n"
                           "warning: hills.raw line 2: \"-0,353\" is not a number; read as 0\n"
                           "warning: hills.raw line 3: \"-0,353\" is not a number; read as 0\n"
                           "... and 125 more lines of hills.raw\n")
          << words << ", " << workers.count << " workers";
    }
  }
  // Without the map, the data file's first warning says it.
  const RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "warning: hills.raw line 1: \"-0,353\" is not a number; read as 0" + std::string(kDecimalCommaHint));
  // Among these warnings only the hint contains a question mark, so a single one in the whole text
  // shows that the hint was given once.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '?'), 1);
}

// A few lines a file are shown, the rest counted, in file order whatever the
// number of workers and wherever the pieces are cut.
TEST(Warnings, AFewNotedLinesAFileThenTheirCount) {
  ScratchDir dir;
  testkit::copyExample(dir, "surface-raw");
  // Each faulty field carries its line number, n5, n40 and so on, so a message that paired a field
  // with the wrong line would be noticed. Three of the five lines are shown and two counted.
  for (int line : {5, 40, 41, 90, 127}) {
    testkit::replaceLine(dir, "hills.raw", static_cast<std::size_t>(line), "1 2 3 4 5 6 7 8 n" + std::to_string(line));
  }
  for (int line = 100; line <= 140; ++line)
    testkit::replaceLine(dir, "hills.map", static_cast<std::size_t>(line), "1 2 x");
  const std::string expected =
      "warning: hills.map line 100: \"x\" is not a number; read as 0\n"
      "warning: hills.map line 101: \"x\" is not a number; read as 0\n"
      "warning: hills.map line 102: \"x\" is not a number; read as 0\n"
      "... and 38 more lines of hills.map\n"
      "warning: hills.raw line 5: \"n5\" is not a number; read as 0\n"
      "warning: hills.raw line 40: \"n40\" is not a number; read as 0\n"
      "warning: hills.raw line 41: \"n41\" is not a number; read as 0\n"
      "... and 2 more lines of hills.raw\n";
  for (const char* words : {"-crc hills.map vivid", "-crc hills.map 2 -mesh"}) {
    for (int workers : {1, 2, 3, 8}) {
      // A piece of 64 bytes holds only a few lines, so the faulty ones are spread over several
      // pieces. The limit of three must then hold for the file as a whole; kept for each piece, it
      // would show more than three lines.
      for (std::size_t pieceBytes : {64, 100000}) {
        testkit::RunSetup setup;
        setup.workers = Workers{workers, pieceBytes};
        const RunResult result = testkit::runIn(dir, words, setup);
        EXPECT_EQ(result.status, 0) << words << ", " << workers << " workers";
        EXPECT_EQ(result.err, expected) << words << ", " << workers << " workers, pieces of " << pieceBytes;
      }
    }
  }
}

// The generator's lines as well, on each road that cuts them into pieces.
TEST(Warnings, AFewNotedGeneratorLinesThenTheirCount) {
  ScratchDir dir;
  testkit::copyExample(dir, "lsystem-pov-inc");
  // Five lines are spoiled, so three are shown and 5 - 3 = 2 counted. The nan is the last number
  // of its corner with ">" behind it, and all three roads quote it alike, without the comma that
  // one of them keeps elsewhere.
  for (int line : {30, 31, 55, 56, 80}) {
    testkit::replaceLine(dir, "output.inc", static_cast<std::size_t>(line),
                         "triangle { <-0.7794, 5.2488, 0.1492>, <-1.1494, 5.5702, 0.0501>, <-0.8879, 5.5777, nan> "
                         "finish { t_leaf } pigment { col_4 } }");
  }
  const std::string expected =
      "warning: output.inc line 30: \"nan\" is not a number; read as 0\n"
      "warning: output.inc line 31: \"nan\" is not a number; read as 0\n"
      "warning: output.inc line 55: \"nan\" is not a number; read as 0\n"
      "... and 2 more lines of output.inc\n";
  for (const char* words : {"2", "vivid", "gltf"}) {
    for (int workers : {1, 3, 8}) {
      testkit::RunSetup setup;
      // A piece of 256 bytes has room for about two of these triangle lines, so even neighbours
      // such as 30 and 31 can fall into different pieces, and their order must survive the
      // joining.
      setup.workers = Workers{workers, 256};
      const RunResult result = testkit::runIn(dir, words, setup);
      EXPECT_EQ(result.status, 0) << words << ", " << workers << " workers";
      EXPECT_EQ(result.err, expected) << words << ", " << workers << " workers";
    }
  }
}

// A fault ends the pass; the lines noted before it are still shown, the
// same with any number of workers.
TEST(Warnings, NotedLinesBeforeAFaultAreShown) {
  ScratchDir dir;
  testkit::copyExample(dir, "surface-ray");
  testkit::replaceLine(dir, "hills.ray", 2, "1 q 3 ");
  testkit::replaceLine(dir, "hills.ray", 300, "1 2");
  for (int workers : {1, 3}) {
    testkit::RunSetup setup;
    setup.workers = Workers{workers, 64};
    const RunResult result = testkit::runIn(dir, "vivid", setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("hills.ray line 300: "), std::string::npos) << result.err;
    EXPECT_TRUE(result.err.ends_with("warning: hills.ray line 2: \"q\" is not a number; read as 0\n")) << result.err;
  }
}

// Works on a Warnings object directly, without a run. Adding b, a and b again leaves b and a: the
// repeated text is dropped, and the order is that of first arrival, not of the alphabet. The
// "warning: " in front is put there by addWarning, so callers pass the bare text.
TEST(Warnings, EachRemarkOnceInTheOrderMet) {
  Warnings warnings;
  addWarning(warnings, "b");
  addWarning(warnings, "a");
  addWarning(warnings, "b");
  EXPECT_EQ(warnings.lines, (std::vector<std::string>{"warning: b", "warning: a"}));
}

}  // namespace
}  // namespace morwenth
