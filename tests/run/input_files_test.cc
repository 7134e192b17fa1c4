// An input that changes while a run reads it: the run ends with one cause
// line naming it, through the failure end of that input, exit 1, nothing
// changed, and the same whatever the number of workers (a change could
// otherwise show as a false fault on one count and pass on another).

#include "run/input_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/scratch.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::RunResult;
using testkit::RunSetup;
using testkit::ScratchDir;

// Each text is the failure heading of the input concerned, followed by the cause line. The heading
// shows which failure end was taken, the cause line that the change was noticed.
const std::string kDataChanged =
    "Can not find hills.ray       >> exiting\nhills.ray: changed while it was read; no file was changed\n";
const std::string kInfoChanged =
    "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n"
    "info.txt: changed while it was read; no file was changed\n";

// Renaming puts a new file under the old name, while a reader that already has the old one open
// goes on reading the old content. Such a change shows when the name is looked up again, not in
// the bytes being read.
void replaceFile(const ScratchDir& dir, const std::string& name, const std::string& text) {
  dir.write(name + ".new", text);
  fs::rename(dir.path() / (name + ".new"), dir.path() / name);
}

// Writes into the same file, so a reader that has it open can meet the new bytes. The stream
// closes on return, which puts the text in the file before the run goes on.
void appendTo(const ScratchDir& dir, const std::string& name, const std::string& text) {
  std::ofstream out(dir.path() / name, std::ios::binary | std::ios::app);
  out << text;
}

TEST(InputFiles, AnInputChangedWhileTheRunReadsItEndsTheRun) {
  // The cases differ in the kind of change and its moment. Openings are counted from 1 and for the
  // named file alone.
  struct Case {
    const char* what;
    const char* file;
    int opening;  // the change comes right after this opening of the file
    void (*change)(const ScratchDir& dir, const std::string& name);
    const std::string& err;
  } cases[] = {
      {"replaced while the last pass reads it", "hills.ray", 3,
       [](const ScratchDir& d, const std::string& n) { replaceFile(d, n, "1 2 3 \r\n4 5 6 \r\n7 8 9.5 \r\n"); },
       kDataChanged},
      {"replaced between the passes", "hills.ray", 2,
       [](const ScratchDir& d, const std::string& n) { replaceFile(d, n, d.read(n) + "1 2 3 \r\n"); }, kDataChanged},
      {"cut short while the last pass reads it", "hills.ray", 3,
       [](const ScratchDir& d, const std::string& n) {
         // Shortens the file in place, so an open reader meets its end early. A file of 1000 bytes
         // keeps 507; it must be longer than about 14 bytes for this to cut at all.
         fs::resize_file(d.path() / n, fs::file_size(d.path() / n) / 2 + 7);
       },
       kDataChanged},
      {"a bad line added while the last pass reads it", "hills.ray", 3,
       [](const ScratchDir& d, const std::string& n) { appendTo(d, n, "1 2 x\r\n"); }, kDataChanged},
      {"lines added while the first pass reads it", "hills.ray", 2,
       [](const ScratchDir& d, const std::string& n) { appendTo(d, n, "1 2 3 \r\n4 5 6 \r\n"); }, kDataChanged},
      {"info.txt grown after its second reading", "info.txt", 2,
       [](const ScratchDir& d, const std::string& n) { appendTo(d, n, "one more line\r\n"); }, kInfoChanged},
  };
  for (const Case& c : cases) {
    for (int workers : {1, 8}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(workers) + " workers");
      ScratchDir dir;
      testkit::copyExample(dir, "surface-ray");
      // Outputs of an earlier run, which must survive with their text unchanged when this one
      // fails.
      dir.write("hills.v", "earlier scene\r\n");
      dir.write("hills.vo", "earlier objects\r\n");
      RunSetup setup;
      setup.workers = Workers{workers, 200};
      int openings = 0;
      // The hook is set on the run before it starts. It captures the counter, the directory and
      // the case by reference, and all three outlive the call of runIn.
      setup.prepare = [&](morwenth::Run& run) {
        run.inputs.afterOpening = [&](std::string_view name) {
          // The name is tested first, so openings of other files do not count. Comparing for
          // equality makes the change happen once, however often the file is opened later.
          if (name == c.file && ++openings == c.opening) c.change(dir, c.file);
        };
      };
      const RunResult r = testkit::runIn(dir, "vivid", setup);
      // Proves that the change was really made; a run that opened the file less often would
      // otherwise be judged for the wrong reason.
      EXPECT_EQ(openings >= c.opening, true);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.out.find("Done!"), std::string::npos);
      EXPECT_EQ(dir.read("hills.v"), "earlier scene\r\n");
      EXPECT_EQ(dir.read("hills.vo"), "earlier objects\r\n");
    }
  }
}

// The glTF roads read their inputs more than once too: the generator file
// (looked for, then read) and the data file (three passes with a map).
TEST(InputFiles, TheGltfRoadsNoticeAChangedInput) {
  // For output.inc the change falls between finding the file and reading it, for hills.raw in the
  // second and in the last of the three passes.
  struct Case {
    const char* example;
    const char* words;
    const char* file;
    int opening;
    const char* output;
    std::string err;
  } cases[] = {
      {"lsystem-pov-inc", "gltf", "output.inc", 1, "tree.glb",
       "\n  >> File output?.* not found, exciting.... <<\n\n"
       "output.inc: changed while it was read; no file was changed\n"},
      {"surface-raw", "hills.map gltf", "hills.raw", 2, "hills.glb",
       "Can not find hills.raw       >> exiting\nhills.raw: changed while it was read; no file was changed\n"},
      {"surface-raw", "hills.map gltf", "hills.raw", 3, "hills.glb",
       "Can not find hills.raw       >> exiting\nhills.raw: changed while it was read; no file was changed\n"},
  };
  for (const Case& c : cases) {
    for (int workers : {1, 8}) {
      SCOPED_TRACE(std::string(c.example) + " " + c.words + ", opening " + std::to_string(c.opening) + ", " +
                   std::to_string(workers) + " workers");
      ScratchDir dir;
      testkit::copyExample(dir, c.example);
      dir.write(c.output, "earlier file\r\n");
      RunSetup setup;
      setup.workers = Workers{workers, 200};
      int openings = 0;
      setup.prepare = [&](morwenth::Run& run) {
        run.inputs.afterOpening = [&](std::string_view name) {
          // The change is a mere empty line, and the expected error still names the change rather
          // than a fault in the data.
          if (name == c.file && ++openings == c.opening) appendTo(dir, c.file, "\r\n");
        };
      };
      const RunResult r = testkit::runIn(dir, c.words, setup);
      EXPECT_GE(openings, c.opening);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.out.find("Done!"), std::string::npos);
      EXPECT_EQ(dir.read(c.output), "earlier file\r\n");
    }
  }
}

// Reading a file again finds it as it was: nothing is said.
TEST(InputFiles, AnInputReadAgainUnchangedPasses) {
  ScratchDir dir;
  dir.write("a.txt", "text\r\n");
  InputFiles inputs;
  // The same file is noted three times but must be kept as one entry, and an unchanged file must
  // not be reported. Each reader lives for one turn, so the later checks go by what noteOpening
  // recorded.
  for (int opening = 0; opening < 3; ++opening) {
    TextReader reader(dir.path() / "a.txt");
    noteOpening(inputs, "a.txt", dir.path() / "a.txt", reader.descriptor(), FailureEnd::infoFile);
  }
  EXPECT_EQ(inputs.files.size(), 1u);
  EXPECT_EQ(changedInput(inputs), nullptr);
  // Removing the file counts as a change too and gives the same cause line.
  fs::remove(dir.path() / "a.txt");
  // An ASSERT, since the next line dereferences the result.
  ASSERT_NE(changedInput(inputs), nullptr);
  EXPECT_EQ(changedCause(*changedInput(inputs)), "a.txt: changed while it was read; no file was changed");
}

}  // namespace
}  // namespace morwenth
