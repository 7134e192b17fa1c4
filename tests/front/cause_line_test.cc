// Whole runs on broken copies of the bundled examples: each failure end is
// followed by one line that says what was wrong and where, and the run
// exits 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "support/scratch.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

using testkit::keepLines;
using testkit::replaceLine;

const std::string kInfoEnd = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";
// Columns count from 1. In "Data file : terrain.raw" the "t" stands at column 13, so what is read
// from column 16 on is "rain.raw". With the usual spacing, "Data file    : hills.raw", the "h"
// falls exactly on column 16.
const std::string kAtColumn16 = " (the field starts at column 16)";
// The "?" and "*" are literal characters of the message, not a pattern. The same end covers a
// generator file that is absent, one with a line that cannot be read and one whose component lies
// out of range.
const std::string kGeneratorEnd = "\n  >> File output?.* not found, exciting.... <<\n\n";

// The end depends on the target as well as on the fault: for a data-file field without ")", the
// vivid row expects ".ray or .vol" while the gltf row expects ".ray, .raw or .vol". A new row
// therefore needs the end of the road its words choose, not just that of a similar fault.
TEST(CauseLines, EachBrokenInputEndsWithItsEndThenItsCause) {
  struct Case {
    const char* what;
    const char* example;
    const char* words;
    // Runs between the copying of the example and the run, so it can count on the example's files
    // being there. It is empty in rows where the words alone make the run fail, such as a map that
    // does not exist or vivid on an example without output.inc.
    std::function<void(const ScratchDir&)> breakIt;
    // Has to bring its own final newline, because the cause is appended directly to it.
    std::string end;            // the failure end's own lines
    // Holds no newline of its own; the comparison adds the one that ends it.
    std::string cause;          // the one line after them
    // Unlike the cause, a warning carries its own newline, so a row without one can leave the
    // field out and add nothing to the expected text. In the row that keeps 384 lines of
    // hills.ray, 127 whole triangles take 381 vertex lines; the unfinished one is the cause, and
    // the count of 127 against the 128 of info.txt is the warning.
    std::string warnings = {};  // what the run passed over, shown last
  } cases[] = {
      {"no info.txt", "surface-raw", "vivid", [](const ScratchDir& d) { fs::remove(d.path() / "info.txt"); }, kInfoEnd,
       "info.txt: not found"},
      {"an empty info.txt", "surface-raw", "vivid", [](const ScratchDir& d) { d.write("info.txt", ""); }, kInfoEnd,
       "info.txt: empty (31 lines expected)"},
      {"info.txt cut after line 16", "surface-raw", "vivid", [](const ScratchDir& d) { keepLines(d, "info.txt", 16); },
       kInfoEnd, "info.txt: ends after line 16 (31 lines expected)"},
      {"info.txt cut after line 30", "tree", "2", [](const ScratchDir& d) { keepLines(d, "info.txt", 30); }, kInfoEnd,
       "info.txt: ends after line 30 (31 lines expected)"},
      {"a data-file field without \")\"", "surface-raw", "vivid",
       [](const ScratchDir& d) { replaceLine(d, "info.txt", 1, "Data file    : hills.raw"); },
       "\nINFO.TXT was not made with a .ray or .vol file....>> exiting.\n",
       "info.txt line 1: no \")\" ends a kind in the data-file field \"hills.raw\"" + kAtColumn16},
      // A line of info.txt written a column off: its field is another text,
      // and the cause says where the field starts.
      {"info.txt's line 1 written a column off", "surface-raw", "gltf",
       [](const ScratchDir& d) { replaceLine(d, "info.txt", 1, "Data file : terrain.raw"); },
       "\nINFO.TXT was not made with a .ray, .raw or .vol file!  -> Exit.\n",
       "info.txt line 1: no \")\" ends a kind in the data-file field \"rain.raw\"" + kAtColumn16},
      {"info.txt's line 17 written a column off", "surface-raw", "gltf",
       [](const ScratchDir& d) { replaceLine(d, "info.txt", 17, "Object name : hills.raw)"); }, kInfoEnd,
       "ills.raw: not found (the object name on info.txt line 17, whose field starts at column 16)"},
      {"info.txt's line 10 written a column off", "surface-raw", "2 -mesh",
       [](const ScratchDir& d) { replaceLine(d, "info.txt", 10, "Zoom factor  : 1.2"); }, kInfoEnd,
       "info.txt line 10: the value is 0, and the camera is worked out by dividing by it (the field starts at column "
       "14)",
       "warning: info.txt line 10: \": 1.2\" is not a number; read as 0 (the field starts at column 14)\n"},
      {"a number too large on line 10", "surface-ray", "vivid",
       [](const ScratchDir& d) { replaceLine(d, "info.txt", 10, "Zoom factor: 1E+999"); }, kInfoEnd,
       "info.txt line 10: number too large"},
      {"no data file", "surface-raw", "vivid", [](const ScratchDir& d) { fs::remove(d.path() / "hills.raw"); },
       kInfoEnd, "hills.raw: not found (the object name on info.txt line 17, whose field starts at column 16)"},
      {"a short triangle line", "surface-raw", "vivid",
       [](const ScratchDir& d) { replaceLine(d, "hills.raw", 4, "-1 -2 -0.088 -0.5 -2 -0.0204 -0.5 -1.5"); },
       "Can not find hills.raw       >> exiting\n", "hills.raw line 4: 8 numbers where a triangle needs 9"},
      {"a triangle line of one number", "surface-raw", "vivid",
       [](const ScratchDir& d) { replaceLine(d, "hills.raw", 4, "-1"); }, "Can not find hills.raw       >> exiting\n",
       "hills.raw line 4: 1 number where a triangle needs 9"},
      // A tab is no separator: the number rules read it as a blank inside
      // one number, so the line holds fewer numbers than it seems to.
      {"a triangle line parted by tabs", "surface-raw", "gltf",
       [](const ScratchDir& d) {
         // Eight tabs join the nine values into a single number, hence "1 number" in the cause.
         // The next row mixes both separators: its two tabs each join a pair, which leaves 9 - 2 =
         // 7 numbers.
         replaceLine(d, "hills.raw", 1, "-2\t-2\t-0.353\t-1.5\t-2\t-0.1938\t-1.5\t-1.5\t-0.5497");
       },
       "Can not find hills.raw       >> exiting\n",
       "hills.raw line 1: 1 number where a triangle needs 9 (its numbers are separated by tabs; the data file takes "
       "blanks)"},
      {"a triangle line parted by tabs and blanks", "surface-raw", "vivid",
       [](const ScratchDir& d) { replaceLine(d, "hills.raw", 2, "-2 -2\t-0.353 -1.5 -2 -0.1938\t-1.5 -1.5 -0.5497"); },
       "Can not find hills.raw       >> exiting\n",
       "hills.raw line 2: 7 numbers where a triangle needs 9 (its numbers are separated by tabs; the data file takes "
       "blanks)"},
      {"a vertex line parted by tabs", "surface-ray", "2 -mesh",
       [](const ScratchDir& d) { replaceLine(d, "hills.ray", 2, "-2\t2\t-1.353\t"); },
       "Can not find hills.ray       >> exiting\n",
       "hills.ray line 2: \"-2\t2\t-1.353\t\" where a vertex needs three numbers, each ended by a blank (its numbers "
       "are separated by tabs; the data file takes blanks)"},
      {"a tab after the last number is no separator", "surface-raw", "vivid",
       [](const ScratchDir& d) { replaceLine(d, "hills.raw", 4, "-1 -2 -0.088 -0.5 -2 -0.0204 -0.5 -1.5\t"); },
       "Can not find hills.raw       >> exiting\n", "hills.raw line 4: 8 numbers where a triangle needs 9"},
      {"a vertex line without its last blank", "tree", "2",
       [](const ScratchDir& d) { replaceLine(d, "tree.ray", 3, "3 3 -1"); }, "Can not find tree.ray       >> exiting\n",
       "tree.ray line 3: \"3 3 -1\" where a vertex needs three numbers, each ended by a blank"},
      {"a polygon file ending inside a group", "surface-ray", "vivid",
       [](const ScratchDir& d) { keepLines(d, "hills.ray", 384); }, "Can not find hills.ray       >> exiting\n",
       "hills.ray: ends after line 384, inside a triangle (three vertex lines each)",
       "warning: hills.ray holds 127 triangles; info.txt says 128\n"},
      {"a map with too few lines", "surface-ray", "hills.map vivid",
       [](const ScratchDir& d) { keepLines(d, "hills.map", 200); },
       "hills.map not found, or incomplete ...>> exiting\n", "hills.map: ends after line 200 (255 lines expected)"},
      {"a map line with two numbers", "lsystem-vivid", "-crc leaves.map vivid",
       [](const ScratchDir& d) { replaceLine(d, "leaves.map", 12, "  118   73 "); },
       "leaves.map not found, or incomplete ...>> exiting\n", "leaves.map line 12: 2 numbers where a colour needs 3"},
      {"no map", "surface-raw", "-crc x.map vivid", [](const ScratchDir&) {},
       "x.map not found, or incomplete ...>> exiting\n", "x.map: not found"},
      {"no output.inc", "lsystem-vivid", "vivid", [](const ScratchDir& d) { fs::remove(d.path() / "output.inc"); },
       kInfoEnd, "output.inc: not found"},
      // ViVid takes only output.inc: the cause says who takes what is there.
      {"ViVid on the colour files", "lsystem-pov-blobs", "vivid", [](const ScratchDir&) {}, kInfoEnd,
       "output.inc: not found; ViVid takes only output.inc (output0.inc to output7.inc, found here, are for 2 or "
       "gltf)"},
      {"ViVid on output.pov", "lsystem-pov-object", "vivid", [](const ScratchDir&) {}, kInfoEnd,
       "output.inc: not found; ViVid takes only output.inc (output.pov, found here, is for 2 or gltf)"},
      {"ViVid on a directory named output.inc", "lsystem-pov-object", "vivid",
       [](const ScratchDir& d) { fs::create_directory(d.path() / "output.inc"); }, kInfoEnd,
       "output.inc: a directory, not a file; MorWenth reads only regular files"},
      {"a generator line that cannot be read", "lsystem-pov-inc", "2",
       [](const ScratchDir& d) { replaceLine(d, "output.inc", 2, "triangle { <0, 0, 0> <1, 1, 1> }"); }, kGeneratorEnd,
       "output.inc line 2: a triangle corner without its < or >"},
      {"no generator file at all", "lsystem-pov-object", "2",
       [](const ScratchDir& d) { fs::remove(d.path() / "output.pov"); }, kGeneratorEnd,
       "no generator output: output.inc, output0.inc and output.pov not found"},
      {"a blob component reaching past the range of a single", "lsystem-pov-blobs", "gltf",
       [](const ScratchDir& d) {
         // Appends to the example's own components instead of replacing them, so the file still
         // reads well up to the new line. 3e38 by itself fits in a single, whose largest value is
         // about 3.4e38; it is the centre plus the radius, 6e38, that goes past the limit named in
         // the cause.
         d.write("output2.inc", d.read("output2.inc") + "sphere { <3e38, 0, 0>, 3e38, 1 }\r\n");
       },
       kGeneratorEnd,
       "output2.inc: a component reaches past 1.7E+38 from the origin, where a surface of it would not be finite"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each row keeps one row's damage out of the next.
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    c.breakIt(dir);
    testkit::RunResult result = testkit::runIn(dir, c.words);
    EXPECT_EQ(result.status, 1) << c.what;
    // Comparing the whole error text, rather than searching in it, also proves that nothing stands
    // between the end and the cause, that there is just one cause line, and that warnings come
    // after it.
    EXPECT_EQ(result.err, c.end + c.cause + "\n" + c.warnings) << c.what;
  }
}

// A data file without a single triangle would make an empty scene: it is
// refused as a generator file without an object is, with its one cause line,
// on every road, and nothing is written or left behind.
TEST(CauseLines, ADataFileWithoutATriangleIsRefusedOnEveryRoad) {
  const struct {
    const char* example;
    // Must be the data file that the example's info.txt names, since its text is replaced before
    // the run. Its extension also decides the wording expected below.
    const char* file;
    const char* words;
  } roads[] = {
      {"surface-ray", "hills.ray", "2"},
      {"surface-ray", "hills.ray", "2 -mesh"},
      {"surface-ray", "hills.ray", "vivid"},
      {"surface-ray", "hills.ray", "gltf"},
      {"surface-raw", "hills.raw", "2 -mesh"},
      {"surface-raw", "hills.raw", "vivid"},
      {"surface-raw", "hills.raw", "gltf"},
      {"surface-raw", "hills.raw", "-crc hills.map gltf -smooth"},
      {"surface-raw", "hills.raw", "gltf -compress"},
  };
  const struct {
    const char* what;
    // A std::string rather than a C string because the last text holds a NUL. Its length is given
    // as 10: three bytes of byte order mark, a line end, the NUL and two more line ends. Without
    // the length the text would stop at the NUL after 5 bytes and lose two of its three lines.
    std::string text;
    // Starts with a blank because it is joined straight onto "no polygon" or "no triangle", and
    // spells out the singular "1 line".
    std::string held;
  } contents[] = {
      {"empty", "", " (the file is empty)"},
      {"a blank line", "\r\n", " in its 1 line"},
      {"blank lines, a mark and NULs", std::string("\xEF\xBB\xBF\r\n\0\r\n\r\n", 10), " in its 3 lines"},
  };
  // Nine roads times three contents make 27 separate runs, so a fault in one reader shows up as a
  // group of failures that share a road or a content.
  for (const auto& road : roads) {
    for (const auto& c : contents) {
      const std::string what = std::string(road.words) + " on " + road.file + ", " + c.what;
      ScratchDir dir;
      testkit::copyExample(dir, road.example);
      dir.write(road.file, c.text);
      // Taken after the data file is overwritten, so that the emptied file belongs to the state
      // the run has to leave alone.
      const auto before = testkit::filesIn(dir);
      const testkit::RunResult r = testkit::runIn(dir, road.words);
      EXPECT_EQ(r.status, 1) << what;
      const std::string kind = std::string(road.file).ends_with(".ray") ? "no polygon" : "no triangle";
      // For hills.ray with an empty text this gives "hills.ray: no polygon (the file is empty); no
      // file written". No failure end comes before it, and no warning about the triangle count
      // follows.
      EXPECT_EQ(r.err, std::string(road.file) + ": " + kind + c.held + "; no file written\n") << what;
      EXPECT_EQ(r.out.find("Done!"), std::string::npos) << what;
      auto after = testkit::filesIn(dir);
      after.erase("morwenth.cfg");  // the test's own, written before the run
      EXPECT_TRUE(after == before) << what;
    }
  }
  // Polygon data of "{" lines only reads no group; triangle data's "{" lines
  // are split by the later passes, whose cause names them.
  ScratchDir polygons, triangles;
  testkit::copyExample(polygons, "surface-ray");
  testkit::copyExample(triangles, "surface-raw");
  // Three lines, the blank one included, which is the count the message gives.
  polygons.write("hills.ray", "{ nothing\r\n\r\n{\r\n");
  // The same first line has another outcome here: split at its blank, "{ nothing" makes two items,
  // so the cause says "2 numbers". No triangle is counted either, which brings the warning of 0
  // against 128.
  triangles.write("hills.raw", "{ nothing\r\n\r\n");
  EXPECT_EQ(testkit::runIn(polygons, "vivid").err, "hills.ray: no polygon in its 3 lines; no file written\n");
  EXPECT_EQ(testkit::runIn(triangles, "vivid").err,
            "Can not find hills.raw       >> exiting\nhills.raw line 1: 2 numbers where a triangle needs 9\n"
            "warning: hills.raw holds 0 triangles; info.txt says 128\n");
}

// Memory that runs out ends the run with a heading of its own (no failure
// end, which would speak of a file not found) and the step it was at,
// wherever it runs out; nothing is changed.
TEST(CauseLines, MemoryThatRunsOutNamesTheStep) {
  const struct {
    const char* example;
    const char* words;
    // Serves both as the trigger and as the expected text, so it must match what the run reports
    // letter for letter, file name included.
    const char* step;     // where the allocation fails
    bool thread = false;  // a worker thread's stack, which the system reports as "try again"
  } cases[] = {
      {"surface-raw", "vivid", "reading info.txt"},
      {"surface-ray", "-crc hills.map 2 -mesh", "reading hills.map"},
      {"surface-raw", "gltf -smooth", "reading hills.raw"},
      {"surface-raw", "gltf", "writing hills.glb"},
      {"lsystem-vivid", "vivid", "reading output.inc"},
      {"lsystem-pov-object", "gltf", "writing tree.glb"},
      {"lsystem-pov-blobs", "2", "reading output5.inc"},
      {"lsystem-pov-blobs", "gltf -compress", "finding the surface of output3.inc"},
      {"lsystem-pov-blobs", "gltf", "writing tree.glb"},
      {"lsystem-pov-blobs", "gltf", "finding the surface of output1.inc", true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.example) + ": " + c.words + ", " + c.step;
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    const auto before = testkit::filesIn(dir);
    testkit::RunSetup setup;
    bool reached = false;
    // The hook is set through prepare because the Run it belongs to is handed over there. The
    // inner lambda keeps its own copies of the step and the flag, but writes to the local
    // "reached" by reference; that local outlives the run, which ends within the same pass of the
    // loop.
    setup.prepare = [&](morwenth::Run& run) {
      run.afterStep = [&, step = std::string(c.step), thread = c.thread](std::string_view now) {
        if (now != step) return;
        reached = true;
        // This is the error std::thread throws when the system cannot start a thread. It is no
        // std::bad_alloc, yet the run has to report it with the same two lines.
        if (thread) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        throw std::bad_alloc();
      };
    };
    const testkit::RunResult result = testkit::runIn(dir, c.words, setup);
    // Tells a step that was never reported, for instance after its text changed, from one that was
    // reached but handled wrongly.
    EXPECT_TRUE(reached) << what;
    EXPECT_EQ(result.status, 1) << what;
    EXPECT_EQ(result.err, "Not enough memory, exiting.\nout of memory while " + std::string(c.step) + "\n") << what;
    EXPECT_FALSE(result.unforeseen) << what;
    auto after = testkit::filesIn(dir);
    after.erase("morwenth.cfg");  // the test's own, written before the run
    // For the "writing" steps this means that no half-written .glb stays behind.
    EXPECT_TRUE(after == before) << what;
  }
}

}  // namespace
}  // namespace morwenth
