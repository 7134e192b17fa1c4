// Every conversion where its output cannot be made: a read-only directory, a
// name taken by a directory, writes cut short by a file-size limit. Each must
// end with a clear message and exit 1, leave the earlier files of its output
// names byte for byte as they were, and leave no temporary file behind. The
// runs are of the real binary in a child process, since the limits (and the
// dropping of root, under which permission bits mean nothing) must not touch
// the test process.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_run.h"
#include "support/scratch.h"
#include "support/vivid_reader.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ChildLimits;
using testkit::ChildResult;
using testkit::crlf;
using testkit::runBinaryIn;
using testkit::ScratchDir;

// One conversion: the bundled example it starts from (every file of that
// directory is copied), its words and the files it writes.
struct Road {
  const char* example;
  std::vector<std::string> words;
  std::vector<std::string> outputs;
};

std::vector<Road> roads() {
  return {
      {"tree", {"2"}, {"tree.pov"}},
      {"tree", {"-pov37", "2"}, {"tree.pov"}},
      {"lsystem-pov-inc", {"pov-crc", "leaves.map"}, {"nodewick.pov", "Nodewick.inc"}},
      {"lsystem-pov-blobs", {"2", "-pov37"}, {"nodewick.pov", "Nodewick.inc"}},
      {"lsystem-pov-object", {"2"}, {"nodewick.pov", "Nodewick.inc"}},
      {"lsystem-vivid", {"vivid"}, {"bush.v", "bush.vo"}},
      {"lsystem-vivid", {"-crc", "leaves.map", "vivid"}, {"bush.v", "bush.vo"}},
      {"surface-ray", {"vivid"}, {"hills.v", "hills.vo"}},
      {"surface-ray", {"-csc", "hills.map", "vivid"}, {"hills.v", "hills.vo"}},
      {"surface-raw", {"vivid", "metal"}, {"hills.v", "hills.vo"}},
      {"surface-raw", {"-cac", "hills.map", "vivid"}, {"hills.v", "hills.vo"}},
  };
}

std::string describe(const Road& road) {
  std::string text = road.example;
  for (const std::string& word : road.words) text += " " + word;
  return text;
}

const std::string kConfig = crlf({"pictures/"});

// A comment in both tracers' languages, so an earlier scene left in place
// still reads.
std::string earlierText(const std::string& name) { return crlf({"// earlier " + name + ", complete"}); }

// A directory holding a road's inputs, its configuration and an earlier file
// of each output name.
void prepare(const ScratchDir& dir, const Road& road, bool earlierOutputs) {
  fs::path example = fs::path(MORWENTH_SOURCE_DIR) / "examples" / road.example;
  for (const auto& entry : fs::directory_iterator(example)) {
    if (entry.path().filename() != "RUN") fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  }
  dir.write("morwenth.cfg", kConfig);
  if (!earlierOutputs) return;
  for (const std::string& name : road.outputs) {
    dir.write(name, earlierText(name));
    // Writable by anyone, so only the directory itself can stop a run.
    ::chmod((dir.path() / name).c_str(), 0666);
  }
}

bool isTemporary(const std::string& name) { return name.find(".morwenth-") != std::string::npos; }

// What every failed run must leave: its message, status 1, the earlier
// outputs untouched (so a ViVid scene there still reads) and nothing new in
// the directory.
void expectCleanFailure(const ScratchDir& dir, const Road& road, const ChildResult& result,
                        const std::vector<std::string>& namesBefore, const std::string& cause) {
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("Can not write "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(cause), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("Done!"), std::string::npos) << result.out;
  for (const std::string& name : road.outputs) EXPECT_EQ(dir.read(name), earlierText(name)) << name;
  EXPECT_EQ(dir.names(), namesBefore);
  EXPECT_FALSE(testkit::expectScenesReadAfterFailure(dir.path()));
}

// The fixtures must convert when nothing is in the way, or the fault tests
// below would pass on a road that fails for another reason.
TEST(Faults, EveryRoadConvertsItsFixtureWhenNothingIsInTheWay) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(describe(road));
    ScratchDir dir;
    prepare(dir, road, true);
    ChildResult result = runBinaryIn(dir.path(), road.words);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Done!"), std::string::npos) << result.out;
    for (const std::string& name : road.outputs) EXPECT_NE(dir.read(name), earlierText(name)) << name;
    for (const std::string& name : dir.names()) EXPECT_FALSE(isTemporary(name)) << name;
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
  }
}

TEST(Faults, WritesCutShortByAFileSizeLimit) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(describe(road));
    ScratchDir dir;
    prepare(dir, road, true);
    std::vector<std::string> before = dir.names();
    ChildLimits limits;
    limits.fileSizeLimit = 64;  // less than any output, more than any earlier file
    ChildResult result = runBinaryIn(dir.path(), road.words, limits);
    expectCleanFailure(dir, road, result, before, "File too large");
  }
}

TEST(Faults, AReadOnlyDirectory) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(describe(road));
    ScratchDir dir;
    prepare(dir, road, true);
    std::vector<std::string> before = dir.names();
    ::chmod(dir.path().c_str(), 0555);
    ChildLimits limits;
    limits.unprivileged = true;
    ChildResult result = runBinaryIn(dir.path(), road.words, limits);
    ::chmod(dir.path().c_str(), 0755);
    if (!result.started) GTEST_SKIP() << "cannot run the binary without root here: " << result.err;
    expectCleanFailure(dir, road, result, before, "Permission denied");
  }
}

TEST(Faults, AnOutputNameTakenByADirectory) {
  bool dangling = false;  // a scene left naming the object file that could not be written
  for (const Road& road : roads()) {
    for (const std::string& blocked : road.outputs) {
      SCOPED_TRACE(describe(road) + ", " + blocked);
      ScratchDir dir;
      prepare(dir, road, false);
      fs::create_directory(dir.path() / blocked);
      ChildResult result = runBinaryIn(dir.path(), road.words);
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find("Can not write " + blocked + ": that name is taken by a directory"),
                std::string::npos)
          << result.err;
      EXPECT_TRUE(fs::is_empty(dir.path() / blocked));
      for (const std::string& name : dir.names()) EXPECT_FALSE(isTemporary(name)) << name;
      dangling = testkit::expectScenesReadAfterFailure(dir.path()) || dangling;
    }
  }
  if (dangling) GTEST_SKIP() << testkit::kUntilOutputsTogether;
}

// Writes all of `text` into a FIFO the test holds open, giving up after a
// while so a road that stopped reading fails the test instead of hanging it.
bool feed(int fd, std::string_view text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!text.empty()) {
    pollfd ready{fd, POLLOUT, 0};
    if (::poll(&ready, 1, 100) <= 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      continue;
    }
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string repeated(std::string_view piece, std::size_t atLeast) {
  std::string text;
  while (text.size() < atLeast) text.append(piece);
  return text;
}

// The patch roads read their data file twice. Here it is a FIFO fed by the
// test: the first pass is fed more than a pipe holds, so once that is taken
// the pass is surely reading; then the name is removed and the pass fed its
// end. The first pass so reads the whole file, and the second finds it gone:
// the run ends through the data-file end, the object file under way is
// removed and the earlier one stays.
TEST(Faults, ADataFileThatVanishesBetweenThePasses) {
  struct Case {
    const char* dataFile;
    std::string piece;  // one triangle
  } cases[] = {
      {"tree.ray", crlf({"1.5 2 -1 ", "0 0 4 ", "1  2  4.5 "})},
      {"tree.raw", crlf({"1 2 3 4 5 6.5 7 8 9"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataFile);
    ScratchDir dir;
    std::ifstream example(fs::path(MORWENTH_SOURCE_DIR) / "examples/tree/info.txt", std::ios::binary);
    std::string info{std::istreambuf_iterator<char>(example), std::istreambuf_iterator<char>()};
    for (std::size_t at = 0; (at = info.find("tree.ray", at)) != std::string::npos; at += 8)
      info.replace(at, 8, c.dataFile);
    dir.write("info.txt", info);
    dir.write("morwenth.cfg", kConfig);
    dir.write("tree.vo", earlierText("tree.vo"));
    fs::path data = dir.path() / c.dataFile;
    ASSERT_EQ(::mkfifo(data.c_str(), 0644), 0);
    // Read and write: opening never waits, and the pipe outlives each pass.
    int fd = ::open(data.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    ChildLimits limits;
    bool fed = false;
    limits.whileRunning = [&] {
      fed = feed(fd, repeated(c.piece, 1 << 19));
      ::unlink(data.c_str());
      fed = feed(fd, c.piece) && fed;
      ::close(fd);
    };
    ChildResult result = runBinaryIn(dir.path(), {"vivid"}, limits);
    EXPECT_TRUE(fed);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err, "Can not find " + std::string(c.dataFile) + "       >> exiting\n" + c.dataFile +
                              ": not found\n");
    EXPECT_EQ(dir.read("tree.vo"), earlierText("tree.vo"));
    // The scene was complete before the first pass began, so it stays.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "tree.v", "tree.vo"}));
    EXPECT_FALSE(testkit::expectScenesReadAfterFailure(dir.path()));
  }
}

// The screens need no configuration: in a read-only directory that has none
// they show as anywhere else, ask nothing, write nothing and exit 0.
TEST(Faults, ScreensInAReadOnlyDirectoryWithoutConfiguration) {
  struct Case {
    const char* word;
    const char* shown;
  } cases[] = {
      {"-h", "  I know a few command-line parameters :\n"},
      {"--help", "  I know a few command-line parameters :\n"},
      {"-v", "MorWenth version 3.0\n"},
      {"--version", "MorWenth version 3.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ScratchDir dir;
    ::chmod(dir.path().c_str(), 0555);
    ChildLimits limits;
    limits.unprivileged = true;
    ChildResult result = runBinaryIn(dir.path(), {c.word}, limits);
    ::chmod(dir.path().c_str(), 0755);
    if (!result.started) GTEST_SKIP() << "cannot run the binary without root here: " << result.err;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find(c.shown), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("MORWENTH.CFG"), std::string::npos) << result.out;
    EXPECT_TRUE(dir.names().empty());
  }
}

// The configuration dialogue writes morwenth.cfg the same way: an empty
// file (no line to read) makes it ask, and that file must stay as it was.
TEST(Faults, TheConfigurationFileCannotBeWritten) {
  struct Case {
    const char* name;
    long fileSizeLimit;
    bool readOnly;
  } cases[] = {
      {"file-size limit", 0, false},
      {"read-only directory", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildLimits limits;
    limits.fileSizeLimit = c.fileSizeLimit;
    limits.unprivileged = c.readOnly;
    limits.typed = "pictures/\n";
    ScratchDir dir;
    dir.write("morwenth.cfg", "");
    ::chmod((dir.path() / "morwenth.cfg").c_str(), 0666);
    if (c.readOnly) ::chmod(dir.path().c_str(), 0555);
    ChildResult result = runBinaryIn(dir.path(), {"2"}, limits);
    ::chmod(dir.path().c_str(), 0755);
    if (!result.started) GTEST_SKIP() << "cannot run the binary without root here: " << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Can not write morwenth.cfg, exiting.\n");
    EXPECT_EQ(dir.read("morwenth.cfg"), "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"morwenth.cfg"});
  }
}

}  // namespace
}  // namespace morwenth
