// Every conversion where its output cannot be made: a read-only directory, a
// name taken by a directory, writes cut short by a file-size limit, a signal,
// a reader of standard output gone. Each must end with a clear message and
// exit 1 (or die of its signal), leave the earlier files of its output names
// byte for byte as they were, a missing name missing, and no temporary file
// behind, even where one output was complete before the fault. The runs are
// of the real binary in a child process, since the limits, the signals (and
// the dropping of root, under which permission bits mean nothing) must not
// touch the test process.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
// directory is copied), its words and the files it writes, in the order it
// makes them. `streamed` is the input read while the last output is under
// way (the generator file, or the data file of the passes); a road that
// reads its first line alone before the scene is written says so.
struct Road {
  const char* example;
  std::vector<std::string> words;
  std::vector<std::string> outputs;
  const char* streamed;
  bool firstLineAlone = false;
};

std::vector<Road> roads() {
  return {
      {"tree", {"2"}, {"tree.pov"}, "tree.ray"},
      {"tree", {"-pov37", "2"}, {"tree.pov"}, "tree.ray"},
      {"lsystem-pov-inc", {"pov-crc", "leaves.map"}, {"nodewick.pov", "Nodewick.inc"}, "output.inc"},
      {"lsystem-pov-blobs", {"2", "-pov37"}, {"nodewick.pov", "Nodewick.inc"}, "output0.inc"},
      {"lsystem-pov-object", {"2"}, {"nodewick.pov", "Nodewick.inc"}, "output.pov", true},
      {"lsystem-vivid", {"vivid"}, {"bush.v", "bush.vo"}, "output.inc"},
      {"lsystem-vivid", {"-crc", "leaves.map", "vivid"}, {"bush.v", "bush.vo"}, "output.inc"},
      {"surface-ray", {"vivid"}, {"hills.v", "hills.vo"}, "hills.ray"},
      {"surface-ray", {"-csc", "hills.map", "vivid"}, {"hills.v", "hills.vo"}, "hills.ray"},
      {"surface-raw", {"vivid", "metal"}, {"hills.v", "hills.vo"}, "hills.raw"},
      {"surface-raw", {"-cac", "-crc", "hills.map", "vivid"}, {"hills.v", "hills.vo"}, "hills.raw"},
      {"surface-raw", {"hills.map", "gltf"}, {"hills.glb"}, "hills.raw"},
      {"surface-ray", {"gltf", "-smooth"}, {"hills.glb"}, "hills.ray"},
      {"lsystem-pov-inc", {"gltf", "-instances"}, {"tree.glb"}, "output.inc"},
      {"lsystem-pov-blobs", {"gltf"}, {"tree.glb"}, "output0.inc"},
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

// Every output name as the run found it: the earlier files byte for byte,
// and the listing (a missing name still missing, no file added).
void expectUnchanged(const ScratchDir& dir, const Road& road, const std::vector<std::string>& namesBefore) {
  for (const std::string& name : road.outputs) {
    if (dir.exists(name) && fs::is_regular_file(dir.path() / name)) {
      EXPECT_EQ(dir.read(name), earlierText(name)) << name;
    }
  }
  EXPECT_EQ(dir.names(), namesBefore);
}

// What every failed run must leave: its message, status 1, the earlier
// outputs untouched (so a ViVid scene there still reads) and nothing new in
// the directory.
void expectCleanFailure(const ScratchDir& dir, const Road& road, const ChildResult& result,
                        const std::vector<std::string>& namesBefore, const std::string& cause) {
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("Can not write "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(cause), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("Done!"), std::string::npos) << result.out;
  expectUnchanged(dir, road, namesBefore);
  EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
}

// The fixtures must convert when nothing is in the way, or the fault tests
// below would pass on a road that fails for another reason.
TEST(Faults, EveryRoadConvertsItsFixtureWhenNothingIsInTheWay) {
  for (bool named : {false, true}) {
    for (const Road& road : roads()) {
      SCOPED_TRACE(describe(road) + (named ? ", named temporaries" : ""));
      ScratchDir dir;
      prepare(dir, road, true);
      ChildLimits limits;
      limits.namedTemporaries = named;
      ChildResult result = runBinaryIn(dir.path(), road.words, limits);
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.err, "");
      EXPECT_NE(result.out.find("Done!"), std::string::npos) << result.out;
      for (const std::string& name : road.outputs) EXPECT_NE(dir.read(name), earlierText(name)) << name;
      for (const std::string& name : dir.names()) EXPECT_FALSE(isTemporary(name)) << name;
      EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
    }
  }
}

// 64 bytes stop every first output. 2500 let every first output of these
// fixtures through (the largest is 1954 bytes) and stop every second one (the
// smallest is 3041): the complete first output must not be placed alone.
TEST(Faults, WritesCutShortByAFileSizeLimit) {
  for (long limit : {64L, 2500L}) {
    for (const Road& road : roads()) {
      if (limit > 64 && road.outputs.size() < 2) continue;
      SCOPED_TRACE(describe(road) + ", limit " + std::to_string(limit));
      ScratchDir dir;
      prepare(dir, road, true);
      std::vector<std::string> before = dir.names();
      ChildLimits limits;
      limits.fileSizeLimit = limit;  // more than any earlier file
      ChildResult result = runBinaryIn(dir.path(), road.words, limits);
      const std::string& cut = limit == 64 ? road.outputs.front() : road.outputs.back();
      expectCleanFailure(dir, road, result, before, "Can not write " + cut + ": File too large");
    }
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

// A shared folder (sticky, like /tmp) holding another user's earlier files
// under the output names: the run may not replace them, says so before it
// makes anything, and leaves nothing of its own, however often it is tried.
TEST(Faults, AnotherUsersFilesInAStickyDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give the earlier files to another user";
  constexpr uid_t kOther = 65533;  // neither the directory's owner nor the user nobody the run is
  for (const Road& road : roads()) {
    SCOPED_TRACE(describe(road));
    ScratchDir dir;
    prepare(dir, road, true);
    for (const std::string& name : road.outputs) ::chown((dir.path() / name).c_str(), kOther, kOther);
    ::chmod(dir.path().c_str(), 01777);
    const std::vector<std::string> before = dir.names();
    for (int attempt = 0; attempt < 3; ++attempt) {
      ChildLimits limits;
      limits.unprivileged = true;
      ChildResult result = runBinaryIn(dir.path(), road.words, limits);
      if (!result.started) GTEST_SKIP() << "cannot run the binary without root here: " << result.err;
      const std::string& first = road.outputs.front();
      EXPECT_EQ(result.err, "Can not write " + first + "\nCan not write " + first + ": Operation not permitted\n");
      expectCleanFailure(dir, road, result, before, "Operation not permitted");
    }
    ::chmod(dir.path().c_str(), 0755);
  }
}

// Each output name in turn taken by a directory, the others holding earlier
// files: even where the scene was complete before the object file's name was
// found taken, the earlier scene stays.
TEST(Faults, AnOutputNameTakenByADirectory) {
  for (const Road& road : roads()) {
    for (const std::string& blocked : road.outputs) {
      SCOPED_TRACE(describe(road) + ", " + blocked);
      ScratchDir dir;
      prepare(dir, road, true);
      fs::remove(dir.path() / blocked);
      fs::create_directory(dir.path() / blocked);
      std::vector<std::string> before = dir.names();
      ChildResult result = runBinaryIn(dir.path(), road.words);
      expectCleanFailure(dir, road, result, before,
                         "Can not write " + blocked + ": that name is taken by a directory or other non-file");
      EXPECT_TRUE(fs::is_empty(dir.path() / blocked));
    }
  }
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

// A file of /proc about the process, empty once it is gone. Read with
// read(2): a process that ends while its file is read makes the read fail
// (ESRCH), which a stream's buffer would throw.
std::string procText(int pid, const char* what) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + what;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// The state letter of a process as /proc shows it ('S' asleep, 'Z' ended
// but not yet reaped); 'Z' too when it is gone.
char stateOf(int pid) {
  const std::string stat = procText(pid, "stat");
  std::size_t end = stat.rfind(')');  // the state follows the command's name
  return end == std::string::npos || end + 2 >= stat.size() ? 'Z' : stat[end + 2];
}

// Waits until the process is in `state` (or has ended), giving up after a
// while so a fault fails the test instead of hanging it.
void awaitState(int pid, char state) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (char now = stateOf(pid); now != state && now != 'Z'; now = stateOf(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void awaitEnd(int pid) { awaitState(pid, 'Z'); }

// Waits until the reader of a FIFO has taken everything fed into it; false
// when the reader ended first or took too long.
bool taken(int fd, int pid) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0) return false;
    if (waiting == 0) return true;
    if (stateOf(pid) == 'Z' || std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A run reads only regular files; these tests hold one at a moment of
// their choosing by feeding it an input through a FIFO, so the forked test
// process runs it with FIFOs allowed.
void feedsFifos(ChildLimits& limits) {
  limits.prepare = [prepare = limits.prepare](Run& run) {
    run.inputKinds = FileKinds::fifosToo;
    if (prepare) prepare(run);
  };
}

std::string repeated(std::string_view piece, std::size_t atLeast) {
  std::string text;
  while (text.size() < atLeast) text.append(piece);
  return text;
}

std::string exampleText(const Road& road, const char* name) {
  std::ifstream in(fs::path(MORWENTH_SOURCE_DIR) / "examples" / road.example / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a road with its streamed input made a FIFO that the test feeds in
// steps, each taken by the child before the next. After the last the child
// is reading the streamed file again (the first half of it fed), with every
// output before the last complete. Then the name gets the real file back
// (for a second pass), `atThatMoment` runs (a signal, a change to the
// directory), and the FIFO is fed the rest and ended. `reached` says
// whether the moment came.
ChildResult runStreamed(const ScratchDir& dir, const Road& road, ChildLimits limits,
                        const std::function<void(int pid)>& atThatMoment, bool& reached) {
  const std::string text = exampleText(road, road.streamed);
  const std::size_t half = text.size() / 2;
  std::vector<std::string> steps;
  if (road.firstLineAlone) steps.push_back(text.substr(0, text.find('\n') + 1));
  steps.push_back(text.substr(0, half));
  const fs::path fifo = dir.path() / road.streamed;
  fs::remove(fifo);
  reached = false;
  if (::mkfifo(fifo.c_str(), 0644) != 0) return {};
  // Read and write: opening never waits, and the pipe outlives each reader.
  const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  feedsFifos(limits);
  limits.whileRunning = [&](int pid) {
    reached = true;
    for (const std::string& step : steps) reached = reached && feed(fd, step) && taken(fd, pid);
    if (reached) {
      fs::remove(fifo);
      dir.write(road.streamed, text);
      atThatMoment(pid);
      feed(fd, text.substr(half));
    }
    ::close(fd);
  };
  return runBinaryIn(dir.path(), road.words, limits);
}

// The moment that matters: the scene complete, the object file under way
// (the single-output roads are still reading their data). A signal then
// ends the run by that signal, with one line and nothing changed, whether
// the files are unnamed or (the fallback) named temporary ones.
TEST(Faults, InterruptedWhileTheLastOutputIsUnderWay) {
  for (bool named : {false, true}) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      for (const Road& road : roads()) {
        SCOPED_TRACE(describe(road) + ", signal " + std::to_string(signal) + (named ? ", named" : ""));
        ScratchDir dir;
        prepare(dir, road, true);
        const std::vector<std::string> before = dir.names();  // the streamed name stays, as a FIFO
        ChildLimits limits;
        limits.namedTemporaries = named;
        bool reached = false;
        ChildResult result = runStreamed(
            dir, road, limits,
            [signal](int pid) {
              ::kill(pid, signal);
              awaitEnd(pid);  // a FIFO ended at once could hide the signal behind its end
            },
            reached);
        ASSERT_TRUE(reached);
        EXPECT_EQ(result.status, -signal) << result.err;
        EXPECT_EQ(result.err, "Interrupted: no file was changed.\n");
        EXPECT_EQ(result.out.find("Done!"), std::string::npos);
        expectUnchanged(dir, road, before);
      }
    }
  }
}

// Whether the file system of `dir` makes unnamed files; where it does not
// the binary falls back to named ones, which no process can remove after
// its own death.
bool makesUnnamedFiles(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The same moment, but a death no process can see coming: the files under
// way had no name, so none is left, and the names never written stay missing.
TEST(Faults, KilledWhileTheLastOutputIsUnderWay) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(describe(road));
    ScratchDir dir;
    if (!makesUnnamedFiles(dir.path())) GTEST_SKIP() << "no unnamed files on this file system";
    prepare(dir, road, false);
    const std::vector<std::string> before = dir.names();
    bool reached = false;
    ChildResult result = runStreamed(
        dir, road, {},
        [](int pid) {
          ::kill(pid, SIGKILL);
          awaitEnd(pid);
        },
        reached);
    ASSERT_TRUE(reached);
    EXPECT_EQ(result.status, -SIGKILL);
    EXPECT_EQ(dir.names(), before);
  }
}

// What can go wrong only once every output is complete, when they are put in
// place: the directory turned read-only, or the last name taken by a
// directory, while the run was under way. The fault names the file it met;
// whatever was placed before it is put back (the earlier file, or no file).
TEST(Faults, TheDirectoryChangesWhileTheLastOutputIsUnderWay) {
  struct Case {
    const char* what;
    bool readOnly;      // else the last output's name becomes a directory
    bool earlierFirst;  // an earlier file of the first output
    bool named;
  } cases[] = {
      {"made read-only", true, true, false},
      {"last name taken, earlier first file", false, true, false},
      {"last name taken, no first file", false, false, false},
      {"last name taken, earlier first file, named temporaries", false, true, true},
      {"last name taken, no first file, named temporaries", false, false, true},
  };
  for (const Case& c : cases) {
    for (const Road& road : roads()) {
      if (road.outputs.size() < 2) continue;
      SCOPED_TRACE(describe(road) + ", " + c.what);
      ScratchDir dir;
      prepare(dir, road, false);
      if (c.earlierFirst) {
        dir.write(road.outputs.front(), earlierText(road.outputs.front()));
        ::chmod((dir.path() / road.outputs.front()).c_str(), 0666);
      }
      ChildLimits limits;
      limits.namedTemporaries = c.named;
      limits.unprivileged = c.readOnly;
      if (c.readOnly) ::chmod(dir.path().c_str(), 0777);  // until the moment, for the user nobody too
      const fs::path blocked = dir.path() / road.outputs.back();
      bool reached = false;
      ChildResult result = runStreamed(
          dir, road, limits,
          [&](int) {
            if (c.readOnly) {
              ::chmod(dir.path().c_str(), 0555);
            } else {
              fs::create_directory(blocked);
            }
          },
          reached);
      ::chmod(dir.path().c_str(), 0755);
      if (!result.started) GTEST_SKIP() << "cannot run the binary without root here: " << result.err;
      ASSERT_TRUE(reached) << result.err;
      EXPECT_EQ(result.status, 1) << result.err;
      const std::string cause =
          c.readOnly ? "Can not write " + road.outputs.front() + ": Permission denied"
                     : "Can not write " + road.outputs.back() + ": that name is taken by a directory or other non-file";
      EXPECT_NE(result.err.find(cause + "\n"), std::string::npos) << result.err;
      if (c.earlierFirst) {
        EXPECT_EQ(dir.read(road.outputs.front()), earlierText(road.outputs.front()));
      } else {
        EXPECT_FALSE(dir.exists(road.outputs.front()));
      }
      if (!c.readOnly) {
        EXPECT_TRUE(fs::is_empty(blocked));
      }
      for (const std::string& name : dir.names()) EXPECT_FALSE(isTemporary(name)) << name;
    }
  }
}

// A run started with a signal ignored (nohup, a background job of a script)
// was asked to go on through it: it does, and places its files.
TEST(Faults, ASignalIgnoredAtTheStartIsNoInterruption) {
  const Road road = roads()[5];  // lsystem-vivid: two outputs
  for (int signal : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(describe(road) + ", signal " + std::to_string(signal));
    ScratchDir dir;
    prepare(dir, road, true);
    ChildLimits limits;
    limits.ignoredSignals = {signal};
    bool reached = false;
    ChildResult result = runStreamed(
        dir, road, limits, [signal](int pid) { ::kill(pid, signal); }, reached);
    ASSERT_TRUE(reached);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const std::string& name : road.outputs) EXPECT_NE(dir.read(name), earlierText(name)) << name;
  }
}

// Nobody reads standard output (a pager quit, `| head`): the run must not
// claim its files. With SIGPIPE at its default the run dies of it, as
// programs in a pipeline do; started with it ignored, it says so by its
// status alone.
TEST(Faults, AStandardOutputNobodyReads) {
  for (bool ignored : {false, true}) {
    for (const Road& road : roads()) {
      SCOPED_TRACE(describe(road) + (ignored ? ", SIGPIPE ignored" : ""));
      ScratchDir dir;
      prepare(dir, road, true);
      const std::vector<std::string> before = dir.names();
      ChildLimits limits;
      limits.outputUnread = true;
      if (ignored) limits.ignoredSignals = {SIGPIPE};
      ChildResult result = runBinaryIn(dir.path(), road.words, limits);
      EXPECT_EQ(result.status, ignored ? 128 + SIGPIPE : -SIGPIPE) << result.err;
      EXPECT_EQ(result.err, "Interrupted: no file was changed.\n");
      expectUnchanged(dir, road, before);
    }
  }
}

// Ctrl-C while the first run waits for the picture directory: the run ends
// by the signal, and morwenth.cfg is not written.
TEST(Faults, InterruptedAtTheConfigurationQuestion) {
  ScratchDir dir;
  testkit::copyExample(dir, "tree");
  const std::vector<std::string> before = dir.names();
  ChildLimits limits;
  limits.inputHeldOpen = true;
  limits.whileRunning = [](int pid) {
    awaitState(pid, 'S');  // asleep after the question: waiting for the keyboard
    ::kill(pid, SIGINT);
    awaitEnd(pid);
  };
  ChildResult result = runBinaryIn(dir.path(), {"2"}, limits);
  EXPECT_EQ(result.status, -SIGINT) << result.err;
  EXPECT_EQ(result.err, "Interrupted: no file was changed.\n");
  EXPECT_TRUE(result.out.ends_with("? ")) << result.out;
  EXPECT_EQ(dir.names(), before);
}

// The patch roads read their data file twice. Here it is a FIFO fed by the
// test: the first pass is fed more than a pipe holds, so once that is taken
// the pass is surely reading; then the name is removed and the pass fed its
// end. The first pass so reads the whole file, and the second finds it gone:
// the run ends through the data-file end, the object file under way is
// removed, and the earlier scene and object files stay.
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
    dir.write("tree.v", earlierText("tree.v"));
    dir.write("tree.vo", earlierText("tree.vo"));
    fs::path data = dir.path() / c.dataFile;
    ASSERT_EQ(::mkfifo(data.c_str(), 0644), 0);
    // Read and write: opening never waits, and the pipe outlives each pass.
    int fd = ::open(data.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    ChildLimits limits;
    feedsFifos(limits);
    bool fed = false;
    limits.whileRunning = [&](int) {
      fed = feed(fd, repeated(c.piece, 1 << 19));
      ::unlink(data.c_str());
      fed = feed(fd, c.piece) && fed;
      ::close(fd);
    };
    ChildResult result = runBinaryIn(dir.path(), {"vivid"}, limits);
    EXPECT_TRUE(fed);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err,
              "Can not find " + std::string(c.dataFile) + "       >> exiting\n" + c.dataFile + ": not found\n");
    // The scene was complete before the first pass began, yet it is not
    // placed without its object file.
    EXPECT_EQ(dir.read("tree.v"), earlierText("tree.v"));
    EXPECT_EQ(dir.read("tree.vo"), earlierText("tree.vo"));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "tree.v", "tree.vo"}));
    EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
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
    testkit::copyExample(dir, "tree");
    dir.write("morwenth.cfg", "");
    ::chmod((dir.path() / "morwenth.cfg").c_str(), 0666);
    if (c.readOnly) ::chmod(dir.path().c_str(), 0555);
    ChildResult result = runBinaryIn(dir.path(), {"2"}, limits);
    ::chmod(dir.path().c_str(), 0755);
    if (!result.started) GTEST_SKIP() << "cannot run the binary without root here: " << result.err;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Can not write morwenth.cfg, exiting.\n");
    EXPECT_EQ(dir.read("morwenth.cfg"), "");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"info.txt", "morwenth.cfg", "tree.gif", "tree.pot", "tree.ray"}));
  }
}

// The two roads of two outputs whose placing the tests below stop: an
// L-system and a surface.
std::vector<Road> placingRoads() { return {roads()[5], roads()[7]}; }

bool anyTemporary(const ScratchDir& dir) {
  for (const std::string& name : dir.names()) {
    if (isTemporary(name)) return true;
  }
  return false;
}

// Every output holds its earlier file, or every output holds the run's own
// (as long as the one of a run that was not stopped).
enum class Pair { earlier, new_, mixed };

Pair pairIn(const ScratchDir& dir, const Road& road, const std::vector<std::uintmax_t>& newSizes) {
  bool allEarlier = true, allNew = true;
  for (std::size_t i = 0; i < road.outputs.size(); ++i) {
    const std::string& name = road.outputs[i];
    const bool earlier = dir.exists(name) && dir.read(name) == earlierText(name);
    allEarlier = allEarlier && earlier;
    allNew = allNew && !earlier && dir.exists(name) && fs::file_size(dir.path() / name) == newSizes[i];
  }
  return allEarlier ? Pair::earlier : allNew ? Pair::new_ : Pair::mixed;
}

std::vector<std::uintmax_t> sizesOfACleanRun(const Road& road) {
  ScratchDir dir;
  prepare(dir, road, true);
  EXPECT_EQ(runBinaryIn(dir.path(), road.words).status, 0);
  std::vector<std::uintmax_t> sizes;
  for (const std::string& name : road.outputs) sizes.push_back(fs::file_size(dir.path() / name));
  return sizes;
}

// kill -9 between any two steps of the placing. Until the next run the
// directory may hold hidden files, and even a mixed pair; a next run there
// (one that fails on its own colour map, so that it places nothing itself)
// first finishes the placing once its journal was written, or leaves the
// earlier files, and removes every hidden file.
TEST(Faults, KilledAtEachStepOfThePlacingTheNextRunRepairs) {
  for (bool named : {false, true}) {
    for (const Road& road : placingRoads()) {
      const std::vector<std::uintmax_t> newSizes = sizesOfACleanRun(road);
      bool sawNew = false;
      int step = 0;
      for (;; ++step) {
        SCOPED_TRACE(describe(road) + ", killed at step " + std::to_string(step) + (named ? ", named" : ""));
        ScratchDir dir;
        prepare(dir, road, true);
        ChildLimits limits;
        limits.namedTemporaries = named;
        limits.prepare = [step](morwenth::Run& run) {
          run.pending.watchSteps([step](int now) {
            if (now == step) ::raise(SIGKILL);
          });
        };
        const ChildResult killed = runBinaryIn(dir.path(), road.words, limits);
        if (killed.status == 0) break;  // past the last step
        ASSERT_EQ(killed.status, -SIGKILL) << killed.err;
        const ChildResult next = runBinaryIn(dir.path(), {"-crc", "absent.map", "vivid"});
        EXPECT_EQ(next.status, 1) << next.err;
        EXPECT_FALSE(anyTemporary(dir));
        const Pair pair = pairIn(dir, road, newSizes);
        EXPECT_NE(pair, Pair::mixed);
        // Once the journal is written every later kill is rolled forward.
        if (sawNew) {
          EXPECT_EQ(pair, Pair::new_);
        }
        sawNew = sawNew || pair == Pair::new_;
        EXPECT_EQ(testkit::vividProblemsIn(dir.path()), "");
      }
      EXPECT_TRUE(sawNew);
      EXPECT_GT(step, 5);  // the steps were there to stop at
    }
  }
}

// A signal once the run is past its commit point (sent between two steps of
// the placing) is held: the run finishes, says "Done!" and exits 0.
TEST(Faults, ASignalWhilePlacingIsHeldTillTheRunHasFinished) {
  const Road road = placingRoads()[1];
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    for (int step = 0; step < 11; ++step) {
      SCOPED_TRACE(describe(road) + ", signal " + std::to_string(signal) + " at step " + std::to_string(step));
      ScratchDir dir;
      prepare(dir, road, true);
      ChildLimits limits;
      limits.prepare = [step, signal](morwenth::Run& run) {
        run.pending.watchSteps([step, signal](int now) {
          if (now == step) ::kill(::getpid(), signal);
        });
      };
      const ChildResult result = runBinaryIn(dir.path(), road.words, limits);
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(result.out.ends_with("Done!\n")) << result.out;
      for (const std::string& name : road.outputs) EXPECT_NE(dir.read(name), earlierText(name)) << name;
      EXPECT_FALSE(anyTemporary(dir));
    }
  }
}

// Whether the process sleeps in a timed pause: a run does that only
// between two tries for the directory's lock.
bool pausing(int pid) {
  const std::string text = procText(pid, "syscall");
  long number = -1;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number == SYS_clock_nanosleep
#ifdef SYS_nanosleep
         || number == SYS_nanosleep
#endif
      ;
}

// Sends `signal` once the run waits for the directory's lock; kill -9 when
// it never comes to wait (or never ends), so a fault fails the test
// instead of hanging it.
void signalTheWait(int pid, int signal) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!pausing(pid) && stateOf(pid) != 'Z' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(pid, pausing(pid) ? signal : SIGKILL);
  awaitEnd(pid);
  if (stateOf(pid) != 'Z') ::kill(pid, SIGKILL);
}

// Another process (here the test) holds the directory's lock, from before
// the run starts (it waits to repair the directory) or from the moment its
// last output is under way (it waits to place its files). A signal then
// ends the run as any signal before its commit point: one line, nothing
// changed, death by that signal.
TEST(Faults, InterruptedWhileWaitingForTheDirectorysLock) {
  const Road road = placingRoads()[0];
  for (bool fromTheStart : {true, false}) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(describe(road) + ", signal " + std::to_string(signal) +
                   (fromTheStart ? ", locked from the start" : ", locked while converting"));
      ScratchDir dir;
      prepare(dir, road, true);
      const std::vector<std::string> before = dir.names();
      const int lockFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(lockFd, 0);
      ChildResult result;
      std::thread waiter;
      if (fromTheStart) {
        ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
        ChildLimits limits;
        limits.whileRunning = [signal](int pid) { signalTheWait(pid, signal); };
        result = runBinaryIn(dir.path(), road.words, limits);
      } else {
        bool reached = false;
        result = runStreamed(
            dir, road, {},
            [&](int pid) {
              ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
              waiter = std::thread([pid, signal] { signalTheWait(pid, signal); });
            },
            reached);
        ASSERT_TRUE(reached);
      }
      if (waiter.joinable()) waiter.join();
      ::close(lockFd);
      EXPECT_EQ(result.status, -signal) << result.err;
      EXPECT_NE(result.err.find("Interrupted: no file was changed."), std::string::npos) << result.err;
      EXPECT_EQ(result.out.find("Done!"), std::string::npos) << result.out;
      expectUnchanged(dir, road, before);
    }
  }
}

// Nobody reads standard error. Warnings are written before the commit
// point, so a run with one ends as one whose standard output nobody reads:
// nothing changed. A run with nothing to say finishes.
TEST(Faults, AStandardErrorNobodyReads) {
  const Road road = placingRoads()[1];
  struct Case {
    const char* what;
    bool warning;
    bool ignored;
    int status;
  } cases[] = {
      {"a warning", true, false, -SIGPIPE},
      {"a warning, SIGPIPE ignored", true, true, 128 + SIGPIPE},
      {"nothing to say", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    prepare(dir, road, true);
    const std::vector<std::string> before = dir.names();
    ChildLimits limits;
    limits.errorUnread = true;
    if (c.ignored) limits.ignoredSignals = {SIGPIPE};
    std::vector<std::string> words = road.words;
    if (c.warning) words.push_back("nonsense");
    const ChildResult result = runBinaryIn(dir.path(), words, limits);
    EXPECT_EQ(result.status, c.status);
    if (c.status == 0) {
      EXPECT_NE(result.out.find("Done!"), std::string::npos);
      for (const std::string& name : road.outputs) EXPECT_NE(dir.read(name), earlierText(name)) << name;
    } else {
      EXPECT_EQ(result.out.find("Done!"), std::string::npos);
      expectUnchanged(dir, road, before);
    }
  }
}

// A file's text without the line that gives the time of its run.
std::string withoutTheTime(const std::string& text) {
  std::string kept;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find("created on:") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

// Two different runs side by side in one directory, their placings slowed
// so they overlap: the scene and include on disk are always one run's pair
// (POV-Ray would refuse a scene whose include uses colours it does not
// declare), and nothing hidden is left.
TEST(Faults, RunsSideBySidePlaceOneRunsPair) {
  const std::vector<std::string> plain = {"2", "-mesh"}, mapped = {"hills.map", "2", "-mesh"};
  const Road road{"surface-ray", plain, {"hills.pov", "hills.inc"}, "hills.ray"};
  std::map<std::string, std::string> pairs;  // scene without its time -> include
  for (const auto* words : {&plain, &mapped}) {
    ScratchDir dir;
    prepare(dir, road, false);
    ASSERT_EQ(runBinaryIn(dir.path(), *words).status, 0);
    pairs[withoutTheTime(dir.read("hills.pov"))] = dir.read("hills.inc");
  }
  ASSERT_EQ(pairs.size(), 2u);
  ChildLimits slowed;
  slowed.prepare = [](morwenth::Run& run) {
    run.pending.watchSteps([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  };
  ScratchDir dir;
  prepare(dir, road, false);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ChildLimits first = slowed;
    ChildResult second;
    first.whileRunning = [&](int) { second = runBinaryIn(dir.path(), round % 2 == 0 ? mapped : plain, slowed); };
    const ChildResult one = runBinaryIn(dir.path(), round % 2 == 0 ? plain : mapped, first);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(second.status, 0) << second.err;
    const auto pair = pairs.find(withoutTheTime(dir.read("hills.pov")));
    ASSERT_NE(pair, pairs.end());
    ASSERT_EQ(pair->second, dir.read("hills.inc"));
    ASSERT_FALSE(anyTemporary(dir));
  }
}

// A replaced output keeps its mode (here 600 and 640 under the binary's
// own umask); a new one gets the usual mode.
TEST(Faults, AReplacedOutputKeepsItsMode) {
  const Road road = placingRoads()[1];
  ScratchDir dir;
  prepare(dir, road, true);
  ::chmod((dir.path() / road.outputs[0]).c_str(), 0600);
  ::chmod((dir.path() / road.outputs[1]).c_str(), 0640);
  ASSERT_EQ(runBinaryIn(dir.path(), road.words).status, 0);
  EXPECT_EQ(fs::status(dir.path() / road.outputs[0]).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(dir.path() / road.outputs[1]).permissions(), fs::perms(0640));
  fs::remove(dir.path() / road.outputs[1]);
  const mode_t umask = ::umask(022);
  ASSERT_EQ(runBinaryIn(dir.path(), road.words).status, 0);
  ::umask(umask);
  EXPECT_EQ(fs::status(dir.path() / road.outputs[1]).permissions(), fs::perms(0644));
}

}  // namespace
}  // namespace morwenth
