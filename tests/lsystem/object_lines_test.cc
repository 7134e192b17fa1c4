// Whole runs on generator files that hold more, or other, than the
// generator's objects: each road names the lines it leaves out, refuses a
// file with no object at all (changing nothing), and writes what it would
// write without the strangers.

#include "lsystem/object_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::RunResult;
using testkit::ScratchDir;

// Some kilobytes as a program file holds them: a header, NULs, high bytes,
// bare CRs and LFs, a few words; never a Ctrl-Z, which would end the file
// at once.
std::string programBytes() {
  std::string bytes(
      "\x7f"
      "ELF\x02\x01\x01",
      7);
  std::uint32_t state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245u + 12345u;
    auto b = static_cast<char>(state >> 24);
    if (b == 26) b = 27;
    bytes.push_back(b);
    if (i % 500 == 0) bytes += "GLIBC_2.2.5\r\n.text\n";
  }
  return bytes;
}

struct Road {
  const char* example;
  const char* words;
  const char* file;  // the generator file the road reads
  const char* fate;  // how the warning ends
};

const Road kRoads[] = {
    {"lsystem-pov-inc", "2", "output.inc", "left out of Nodewick.inc"},
    {"lsystem-vivid", "vivid", "output.inc", "left out of bush.vo"},
    {"lsystem-pov-inc", "gltf", "output.inc", "left out of the glTF file"},
    {"lsystem-pov-inc", "gltf -instances", "output.inc", "left out of the glTF file"},
    {"lsystem-pov-object", "gltf", "output.pov", "left out of the glTF file"},
};

TEST(ObjectLines, AFileWithoutAnObjectIsRefusedAndChangesNothing) {
  const std::string program = programBytes();
  const struct {
    const char* what;
    std::string text;
    std::string held;
  } contents[] = {
      {"a program", program, ""},
      {"comments only", "// a tree\r\n\r\n   // of nothing\r\n", " in its 3 lines"},
      {"one stranger", "sphere { <0, 0, 0>, 1 }\r\n", " in its 1 line"},
      {"empty", "", " (the file is empty)"},
  };
  for (const Road& road : kRoads) {
    for (const auto& c : contents) {
      const std::string what = std::string(road.words) + " on " + road.file + ", " + c.what;
      ScratchDir dir;
      testkit::copyExample(dir, road.example);
      dir.write(road.file, c.text);
      const std::map<std::string, std::string> before = testkit::filesIn(dir);
      const RunResult r = testkit::runIn(dir, road.words);
      EXPECT_EQ(r.status, 1) << what;
      const std::string start = std::string(road.file) + ": no branch and no leaf";
      const std::string end = "; no file written\n";
      EXPECT_TRUE(r.err.starts_with(start) && r.err.ends_with(end) && r.err.find('\n') == r.err.size() - 1)
          << what << "\n"
          << r.err;
      if (!c.held.empty()) {
        EXPECT_EQ(r.err, start + c.held + end) << what;
      }
      EXPECT_EQ(r.out.find("Done!"), std::string::npos) << what;
      std::map<std::string, std::string> after = testkit::filesIn(dir);
      after.erase("morwenth.cfg");  // the run's configuration, written by the test's run
      EXPECT_TRUE(after == before) << what;
    }
  }
}

TEST(ObjectLines, StrangersAreNamedAndLeftOut) {
  for (const Road& road : kRoads) {
    ScratchDir plain, mixed;
    testkit::copyExample(plain, road.example);
    testkit::copyExample(mixed, road.example);
    const std::string objects = plain.read(road.file);
    // Between the objects and after them; comments and blank lines are the
    // generator's own.
    mixed.write(road.file, "// a comment\r\n" + objects + "\r\n}\r\n" +
                               std::string("\x7f"
                                           "ELF\x02\0\xff\r\n",
                                           9) +
                               "#declare x = 1;\r\n   \r\n");
    const long first = static_cast<long>(std::count(objects.begin(), objects.end(), '\n')) + 2;
    // One thread, and workers whose pieces cut the file anywhere.
    for (const Workers workers : {Workers{1, 1 << 20}, Workers{3, 64}}) {
      const std::string what = std::string(road.words) + ", " + std::to_string(workers.count) + " workers";
      testkit::RunSetup setup;
      setup.workers = workers;
      const RunResult a = testkit::runIn(plain, road.words, setup), b = testkit::runIn(mixed, road.words, setup);
      ASSERT_EQ(a.status, 0) << what;
      EXPECT_EQ(b.status, 0) << what;
      EXPECT_EQ(b.out, a.out) << what;
      EXPECT_EQ(b.err, a.err + "warning: " + road.file + ": 3 lines read as neither a branch nor a leaf (lines " +
                           std::to_string(first + 1) + ", " + std::to_string(first + 2) + ", " +
                           std::to_string(first + 3) + "); " + road.fate + "\n")
          << what;
      std::map<std::string, std::string> filesA = testkit::filesIn(plain), filesB = testkit::filesIn(mixed);
      filesA.erase(road.file);
      filesB.erase(road.file);
      EXPECT_TRUE(filesB == filesA) << what;
    }
  }
}

// A scale number run into the next word: where the third number counts
// (output.pov's ellipsoids on the glTF road) the line does not read and is
// left out; where it is never read (a branch of output.inc, on every road)
// the line gives what the well-formed one gives.
TEST(ObjectLines, AScaleNumberRunIntoTheNextWord) {
  const std::string wellFormed = "scale <0.1029, 0.6188, 0.1029> rotate <0, 0, 46>";
  const std::string runInto = "scale <0.1029, 0.6188, 0.1029rotate <0, 0, 46>";
  ScratchDir dir;
  testkit::copyExample(dir, "lsystem-pov-object");
  std::string line = testkit::linesOf(dir.read("output.pov"))[3];
  ASSERT_NE(line.find(wellFormed), std::string::npos);
  testkit::replaceLine(dir, "output.pov", 4, line.replace(line.find(wellFormed), wellFormed.size(), runInto));
  const RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "warning: output.pov: 1 line read as neither a branch nor a leaf (line 4); left out of the glTF file\n");

  for (const char* words : {"2", "vivid", "gltf"}) {
    ScratchDir plain, odd;
    for (const ScratchDir* d : {&plain, &odd}) testkit::copyExample(*d, "lsystem-vivid");
    std::string branch = testkit::linesOf(odd.read("output.inc"))[1];
    const std::size_t at = branch.find("> rotate");
    ASSERT_NE(at, std::string::npos);
    testkit::replaceLine(odd, "output.inc", 2, branch.erase(at, 2));  // "0.3rotate <0, 0, 0>"
    const RunResult a = testkit::runIn(plain, words), b = testkit::runIn(odd, words);
    EXPECT_EQ(b.status, 0) << words;
    EXPECT_EQ(b.err, a.err) << words;
    std::map<std::string, std::string> filesA = testkit::filesIn(plain), filesB = testkit::filesIn(odd);
    filesA.erase("output.inc");
    filesB.erase("output.inc");
    EXPECT_EQ(filesB, filesA) << words;
  }
}

}  // namespace
}  // namespace morwenth
