// Every road that converts in pieces gives the same bytes, the same console
// and the same failure ends whatever the number of workers: the bundled
// examples, the whole-run fuzz corpus and generated inputs big enough to
// make many pieces, with pieces small enough that lines, triangle groups and
// surface names straddle their joins.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/interruption.h"
#include "fuzz/whole_run.h"
#include "support/scratch.h"
#include "support/terminal_run.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::RunResult;
using testkit::RunSetup;
using testkit::ScratchDir;

const fs::path kExamples = fs::path(MORWENTH_SOURCE_DIR) / "examples";

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything a run leaves to be seen.
struct Outcome {
  RunResult result;
  std::map<std::string, std::string> files;
};

using Inputs = std::map<std::string, std::string>;

// What a test makes small in the run (0: the run's own): -smooth's corner
// table, and what the generator's glTF road holds of its objects before
// they go to a spill file.
struct Budgets {
  std::size_t smoothTableBytes = 0;
  std::size_t objectStreamBytes = 0;
};

Outcome runWith(const Inputs& inputs, const std::string& words, Workers workers, const Budgets& budgets = {}) {
  ScratchDir dir;
  for (const auto& [name, text] : inputs) dir.write(name, text);
  RunSetup setup;
  setup.workers = workers;
  setup.prepare = [budgets](Run& run) {
    if (budgets.smoothTableBytes > 0) run.smoothTableBytes = budgets.smoothTableBytes;
    if (budgets.objectStreamBytes > 0) run.objectStreamBytes = budgets.objectStreamBytes;
  };
  Outcome o{testkit::runIn(dir, words, setup), {}};
  o.files = testkit::filesIn(dir);
  return o;
}

void expectSameOutcome(const Outcome& many, const Outcome& one) {
  EXPECT_EQ(many.result.status, one.result.status);
  EXPECT_EQ(many.result.out, one.result.out);
  EXPECT_EQ(many.result.err, one.result.err);
  EXPECT_EQ(many.files.size(), one.files.size());
  for (const auto& [name, text] : one.files) {
    const auto it = many.files.find(name);
    if (it == many.files.end())
      ADD_FAILURE() << name << " missing";
    else
      EXPECT_TRUE(it->second == text) << name << " differs";
  }
}

// The run on one thread, then with 2, 3 and 8 workers on pieces of
// `pieceBytes`: each the same as the first. Gives back the first.
Outcome expectSameForEveryWorkerCount(const Inputs& inputs, const std::string& words, std::size_t pieceBytes,
                                      const Budgets& budgets = {}) {
  const Outcome one = runWith(inputs, words, Workers{1, pieceBytes}, budgets);
  for (int workers : {2, 3, 8}) {
    SCOPED_TRACE(std::to_string(workers) + " workers, pieces of " + std::to_string(pieceBytes) + ": " + words);
    expectSameOutcome(runWith(inputs, words, Workers{workers, pieceBytes}, budgets), one);
  }
  return one;
}

Inputs exampleFiles(const std::string& example) {
  Inputs files;
  for (const auto& entry : fs::directory_iterator(kExamples / example)) {
    const std::string name = entry.path().filename().string();
    if (name != "RUN") files[name] = readBytes(entry.path());
  }
  files["morwenth.cfg"] = "c:\\graphics\\fractint\\\r\n";
  return files;
}

TEST(EveryWorkerCount, BundledExamples) {
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (!entry.is_directory()) continue;
    const std::string example = entry.path().filename().string();
    const Inputs files = exampleFiles(example);
    std::istringstream run(readBytes(entry.path() / "RUN"));
    for (std::string words; std::getline(run, words);) {
      if (words.empty()) continue;
      SCOPED_TRACE(example);
      for (std::size_t pieceBytes : {1, 7, 1000}) expectSameForEveryWorkerCount(files, words, pieceBytes);
    }
  }
}

TEST(EveryWorkerCount, WholeRunFuzzCorpus) {
  const fs::path corpus = fs::path(MORWENTH_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "whole_run";
  for (const auto& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string input = readBytes(entry.path());
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    const fuzz::WholeRun one = fuzz::runWholeRunInput(data, input.size(), Workers{1, 5});
    for (int workers : {2, 3, 8}) {
      const fuzz::WholeRun many = fuzz::runWholeRunInput(data, input.size(), Workers{workers, 5});
      EXPECT_EQ(many.status, one.status) << workers;
      EXPECT_EQ(many.out, one.out) << workers;
      EXPECT_EQ(many.err, one.err) << workers;
      EXPECT_TRUE(many.files == one.files) << workers << " workers: the files differ";
    }
  }
}

// A number with up to four decimals from a counter, varied enough that
// neighbouring lines differ.
std::string decimal(int i, int scale) {
  const int v = (i * 7919) % 20000 - 10000;
  std::string text = std::to_string(v / scale);
  const int rest = std::abs(v % scale);
  if (rest != 0) text += "." + std::to_string(rest);
  if (v < 0 && v / scale == 0) text = "-" + text;
  return text;
}

// Generator lines: branches, leaves that name their finish and leaves that
// carry the last one named, long runs of unnamed leaves across many pieces,
// and lines that are neither.
std::string generatorLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const std::string a = decimal(i, 1000), b = decimal(i + 1, 100), c = decimal(i + 2, 1000);
    const std::string colour = "col_" + std::to_string(i % 16);
    if (i % 5 == 0 || (i / 300) % 2 == 1) {
      const char* finish = i % 50 == 0 ? " finish { t_base }" : i % 35 == 0 ? " finish { t_leaf }" : "";
      text += "triangle { <" + a + ", " + b + ", " + c + ">, <" + b + ", " + c + ", " + a + ">, <" + c + ", " + a +
              ", " + b + ">" + finish + " pigment { " + colour + " } }\r\n";
    } else if (i % 7 == 0) {
      text += "// a remark\r\n";
    } else {
      text += "object { l_base scale <0." + std::to_string(i % 9 + 1) + ", 1." + std::to_string(i % 7) +
              ", 0.3> rotate <0, 0, " + a + "> rotate <0, " + b + ", 0> translate <" + c + ", " + a + ", " + b +
              "> finish { t_base } pigment { " + colour + " } }\r\n";
    }
  }
  return text;
}

// Point3 lines of a hilly grid, three a triangle; some groups are preceded
// by passed-over lines, some triangles are degenerate (a corner repeated).
std::string polygonData(int triangles) {
  std::string text = "surface {\r\n";
  for (int i = 0; i < triangles; ++i) {
    if (i % 17 == 3) text += "\r\n";
    if (i % 29 == 5) text += "{ next part\r\n";
    const std::string x = decimal(i, 1000), y = decimal(3 * i, 1000), z = decimal(5 * i, 10000);
    const std::string second = i % 13 == 0 ? x + " " + y + " " + z : decimal(i + 1, 1000) + " " + y + " " + z;
    text += x + " " + y + " " + z + " \r\n" + second + " \r\n" + x + " " + decimal(3 * i + 1, 1000) + " " + z + " \r\n";
  }
  return text + "\r\n";
}

// One triangle a line; empty lines between some, some degenerate.
std::string triangleData(int triangles) {
  std::string text;
  for (int i = 0; i < triangles; ++i) {
    if (i % 19 == 4) text += "\r\n";
    const std::string x = decimal(i, 1000), y = decimal(3 * i, 1000), z = decimal(5 * i, 10000);
    const std::string x2 = i % 11 == 0 ? x : decimal(i + 1, 1000);
    text += x + " " + y + " " + z + " " + x2 + " " + y + " " + z + " " + x + " " + decimal(3 * i + 1, 1000) + " " + z +
            "\r\n";
  }
  return text;
}

struct Road {
  const char* example;
  const char* dataName;
  std::string (*make)(int);
  std::vector<std::string> commandLines;
  std::string badLine;  // a line the road faults on
};

const Road kRoads[] = {
    {"lsystem-vivid",
     "output.inc",
     generatorLines,
     {"2", "pov-crc leaves.map", "vivid", "-crc leaves.map vivid", "gltf", "-crc leaves.map gltf -instances"},
     "object { l_base scale <0.3, 1.6, 0.3> rotate <0, 0, 0> rotate <0, 0, 0> finish { t_base } }"},
    {"surface-ray",
     "hills.ray",
     polygonData,
     {"vivid", "-crc hills.map vivid", "-csc hills.map vivid metal", "2 -mesh", "-crc hills.map 2 -mesh -smooth",
      "gltf", "-crc hills.map gltf -smooth"},
     "1.5 2"},
    {"surface-raw",
     "hills.raw",
     triangleData,
     {"vivid", "-crc hills.map vivid", "-cac hills.map vivid", "-smooth vivid", "hills.map 2 -mesh",
      "2 -mesh -smooth metal", "hills.map gltf", "gltf -smooth metal"},
     "1 2 3 4 5 6 7 8"},
};

Inputs roadInputs(const Road& road, const std::string& data) {
  Inputs files = exampleFiles(road.example);
  files[road.dataName] = data;
  return files;
}

TEST(EveryWorkerCount, GeneratedInputsOfManyPieces) {
  for (const Road& road : kRoads) {
    const Inputs files = roadInputs(road, road.make(3000));
    for (const std::string& words : road.commandLines) {
      for (std::size_t pieceBytes : {50, 999}) {
        const Outcome one = expectSameForEveryWorkerCount(files, words, pieceBytes);
        EXPECT_EQ(one.result.status, 0) << road.example << ": " << one.result.err;
      }
    }
  }
}

// The generator's glTF road puts its objects aside while it reads their
// file once, and makes the file's structure from the totals: the same bytes
// whether they stay in memory or go to the spill file a list at a time, with
// every worker count.
TEST(EveryWorkerCount, TheGeneratorsGltfObjectsHeldOrSpilled) {
  const Inputs files = roadInputs(kRoads[0], generatorLines(3000));
  for (const char* words : {"gltf", "gltf -instances", "gltf -compress", "-crc leaves.map gltf -instances -compress"}) {
    const Outcome held = expectSameForEveryWorkerCount(files, words, 999);
    EXPECT_EQ(held.result.status, 0) << words << ": " << held.result.err;
    expectSameOutcome(expectSameForEveryWorkerCount(files, words, 999, {.objectStreamBytes = 1}), held);
  }
}

// A bumpy grid of triangle data lines whose corners are shared, so that a
// line left out of the corner table shows in the normals around it.
std::string sharedCornerGrid() {
  const auto corner = [](int i, int j) {
    return std::to_string(i) + " " + std::to_string(j) + " " + std::to_string((i * j + 3 * i) % 5);
  };
  std::string text;
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 12; ++i) {
      text += corner(i, j) + " " + corner(i + 1, j) + " " + corner(i, j + 1) + "\r\n";
      text += corner(i + 1, j) + " " + corner(i + 1, j + 1) + " " + corner(i, j + 1) + "\r\n";
    }
  }
  return text;
}

// Under -smooth, lines the height pass takes that the smoothing pass reads
// by other rules, or faults on: every road the same with every worker
// count, its normals gathered in one pass or in a pass for every shard.
TEST(EveryWorkerCount, SmoothingLinesOfEveryShape) {
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"5 5 0 6 5 0.00000000000000000000001 5 6 1", 0},  // more digits than the direct reading takes
      {"5 5 0 6 5 1 5 6 1 and more", 0},                 // a tenth field
      {" 5 5 0 6 5 1 5 6 1", 1},                         // a blank in column 1: the height pass faults
      {"1e39 5 0 6 5 1 5 6 1", 1},                       // no single: the smoothing pass faults
      {"{", 1},                                          // passed over by the height pass only
  };
  Inputs files = exampleFiles("surface-raw");
  for (const auto& c : cases) {
    std::string data = sharedCornerGrid();
    data.insert(data.find("\r\n", data.size() / 2) + 2, std::string(c.line) + "\r\n");
    files["hills.raw"] = data;
    for (const char* words : {"-smooth vivid", "2 -mesh -smooth", "gltf -smooth"}) {
      SCOPED_TRACE(std::string(c.line) + ": " + words);
      const Outcome one = expectSameForEveryWorkerCount(files, words, 200);
      EXPECT_EQ(one.result.status, c.status) << one.result.err;
      // The normals streamed in a pass for every shard: the same outcome.
      SCOPED_TRACE("streamed");
      expectSameOutcome(expectSameForEveryWorkerCount(files, words, 200, {.smoothTableBytes = 1}), one);
    }
  }
}

TEST(EveryWorkerCount, TheEarliestFaultNearTheEndWinsAndNothingIsWritten) {
  for (const Road& road : kRoads) {
    std::string data = road.make(2000);
    // Two bad lines, the first near the end; for polygon data a group's
    // second line, so both passes meet it.
    const std::size_t nearEnd = data.rfind("\r\n", data.size() - 300) + 2;
    const std::size_t lineEnd = data.find("\r\n", nearEnd) + 2;
    data.insert(data.find("\r\n", lineEnd) + 2, road.badLine + "\r\n");
    data.insert(nearEnd, road.badLine + "\r\n");
    const Inputs files = roadInputs(road, data);
    for (const std::string& words : road.commandLines) {
      const Outcome one = expectSameForEveryWorkerCount(files, words, 64);
      EXPECT_EQ(one.result.status, 1) << road.example << ": " << words;
      for (const auto& [name, text] : one.files) {
        EXPECT_TRUE(name.ends_with(".v") || name.ends_with(".pov") || files.count(name))
            << road.example << ": " << words << " wrote " << name;
      }
    }
  }
}

// A line longer than any reader takes, inside the file or as its unended
// last line, faults at its line as with one thread, without a piece holding
// it whole; NULs, many of them, inside and between lines, are dropped alike.
TEST(EveryWorkerCount, LinesNoReaderTakesAndRunsOfNuls) {
  const std::string tooLong(kLongestLine + 1, '7');
  const std::string nuls(200000, '\0');
  for (const Road& road : kRoads) {
    const std::string data = road.make(300);
    const std::size_t middle = data.find("\r\n", data.size() / 2) + 2;
    struct Variant {
      const char* what;
      std::string data;
      int status;
    } variants[] = {
        {"a long line inside", data.substr(0, middle) + tooLong + "\r\n" + data.substr(middle), 1},
        {"a long last line without its end", data + tooLong, 1},
        {"NULs inside and between lines",
         data.substr(0, middle - 4) + nuls + data.substr(middle - 4, 4) + nuls + data.substr(middle), 0},
    };
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(road.example) + ", " + v.what);
      const Outcome one = expectSameForEveryWorkerCount(roadInputs(road, v.data), road.commandLines.front(), 999);
      EXPECT_EQ(one.result.status, v.status) << one.result.err;
      if (v.status == 1) {
        EXPECT_TRUE(one.result.err.ends_with(" characters in one line\n")) << one.result.err;
      }
    }
  }
}

// Signals, again and again, while the workers convert (the thread-sanitizer
// build runs this too): the run stops with its one line, its status and
// every name as it was. In a child process, since the
// signal note lasts as long as the process.
TEST(EveryWorkerCount, InterruptedWhileTheWorkersConvert) {
  const Road& road = kRoads[1];
  const Inputs files = roadInputs(road, road.make(20000));
  for (int signal : {SIGINT, SIGTERM}) {
    for (int workers : {1, 8}) {
      SCOPED_TRACE("signal " + std::to_string(signal) + ", " + std::to_string(workers) + " workers");
      const testkit::TerminalResult child = testkit::runInChild(false, [&] {
        catchInterruptions();
        ScratchDir dir;
        for (const auto& [name, text] : files) dir.write(name, text);
        dir.write("hills.v", "earlier scene\r\n");
        RunSetup setup;
        setup.workers = Workers{workers, 64};
        std::atomic<bool> stop{false};
        std::thread sender;
        int openings = 0;
        setup.prepare = [&](morwenth::Run& run) {
          run.inputs.afterOpening = [&](std::string_view name) {
            // From the last pass's start, until the run has ended.
            if (name != road.dataName || ++openings != 3) return;
            sender = std::thread([&] {
              while (!stop) {
                ::kill(::getpid(), signal);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
              }
            });
          };
        };
        const RunResult result = testkit::runIn(dir, "vivid", setup);
        stop = true;
        if (sender.joinable()) sender.join();
        const bool unchanged = dir.read("hills.v") == "earlier scene\r\n" && !dir.exists("hills.vo");
        std::fprintf(stderr, "status %d, %s", result.status, result.err.c_str());
        return result.status == 128 + signal && result.err.ends_with("Interrupted: no file was changed.\n") && unchanged
                   ? 0
                   : 1;
      });
      EXPECT_EQ(child.status, 0) << child.shown;
    }
  }
}

}  // namespace
}  // namespace morwenth
