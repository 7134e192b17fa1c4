#include "text/worker_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"
#include "text/piece_pass.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

TEST(WorkerCount, TakenFromTheSettingWhenItIsACount) {
  const int cores = workerCountFrom(nullptr);
  EXPECT_GE(cores, 1);
  EXPECT_LE(cores, kMaxWorkers);
  const struct {
    const char* setting;
    int count;
  } cases[] = {
      {"1", 1},
      {"3", 3},
      {"64", 64},
      {"100000", kMaxWorkers},
      {"99999999999999999999", kMaxWorkers},
      // Anything else leaves the cores to decide.
      {"", cores},
      {"0", cores},
      {"-2", cores},
      {"4x", cores},
      {" 4", cores},
      {"many", cores},
  };
  for (const auto& c : cases) EXPECT_EQ(workerCountFrom(c.setting), c.count) << '"' << c.setting << '"';
}

// The lines of a piece as a worker saw them.
struct Numbered {
  std::string text;
};

// A pass that copies every line, slowing down on the lines that say "slow"
// so that later pieces finish first, and faulting on the lines that say
// "bad", naming the line by its number.
PiecePass<Numbered> numberingPass(std::string& joined) {
  PiecePass<Numbered> pass;
  pass.fileName = "f";
  pass.make = [] { return std::make_unique<Numbered>(); };
  pass.convert = [](TextReader& piece, Numbered& to) {
    to.text.clear();
    while (!piece.atEnd()) {
      const std::string line = piece.readLine();
      if (line == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (line == "bad") throw Fault("bad line " + std::to_string(piece.lineNumber()));
      to.text += line + ";";
    }
  };
  pass.join = [&joined](const LinePiece&, const Numbered& part) { joined += part.text; };
  return pass;
}

std::string runNumbering(const ScratchDir& dir, int workers, std::size_t pieceBytes) {
  TextReader source(dir.path() / "f");
  LineBlocks blocks(source, pieceBytes);
  std::string joined;
  runPiecePass(Workers{workers, pieceBytes}, blocks, numberingPass(joined));
  return joined;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + ";";
  return text;
}

// Every task runs once, on any count of workers; of several that throw,
// the first in task order is the one thrown.
TEST(ForEachTask, RunsEveryTaskOnceAndThrowsTheFirstFault) {
  for (const int workers : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    std::vector<int> runs(100, 0);
    forEachTask({workers, 1 << 10}, runs.size(), [&](std::size_t i) { ++runs[i]; });
    EXPECT_EQ(runs, std::vector<int>(100, 1));
    try {
      forEachTask({workers, 1 << 10}, 100, [](std::size_t i) {
        if (i == 37 || i == 80) throw std::runtime_error("task " + std::to_string(i));
      });
      ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "task 37");
    }
  }
}

TEST(PiecePass, TakesThePiecesBackInFileOrder) {
  std::vector<std::string> lines;
  for (int i = 0; i < 400; ++i) lines.push_back(i % 37 == 0 ? "slow" : "line " + std::to_string(i));
  ScratchDir dir;
  dir.write("f", testkit::crlf(lines));
  for (int workers : {2, 3, 8}) {
    for (std::size_t pieceBytes : {1, 10, 4096}) {
      EXPECT_EQ(runNumbering(dir, workers, pieceBytes), joinedLines(lines))
          << workers << " workers, pieces of " << pieceBytes;
    }
  }
}

TEST(PiecePass, TheFirstFaultInFileOrderWinsWithItsLineNumber) {
  // The second bad line's piece is converted long before the first's.
  std::vector<std::string> lines(300, "ok");
  lines[5] = lines[6] = lines[7] = "slow";
  lines[9] = "bad";
  lines[250] = "bad";
  ScratchDir dir;
  dir.write("f", testkit::crlf(lines));
  for (int workers : {2, 3, 8}) {
    for (std::size_t pieceBytes : {1, 16, 100}) {
      try {
        runNumbering(dir, workers, pieceBytes);
        ADD_FAILURE() << "no fault";
      } catch (const Fault& f) {
        EXPECT_STREQ(f.what(), "bad line 10") << workers << " workers, pieces of " << pieceBytes;
      }
    }
  }
}

TEST(PiecePass, AThrowFromTheJoinEndsThePass) {
  ScratchDir dir;
  dir.write("f", testkit::crlf(std::vector<std::string>(2000, "line")));
  TextReader source(dir.path() / "f");
  LineBlocks blocks(source, 8);
  std::string joined;
  PiecePass<Numbered> pass = numberingPass(joined);
  int taken = 0;
  pass.join = [&taken](const LinePiece&, const Numbered&) {
    if (++taken == 3) throw Fault("full");
  };
  EXPECT_THROW(runPiecePass(Workers{4, 8}, blocks, pass), Fault);
  EXPECT_EQ(taken, 3);
}

TEST(WorkerPool, AThrowWhileMakingAPieceEndsThePassOnceNoTakeRuns) {
  // Takes are slow, so one is running when the making of piece 6 throws;
  // the things the take uses go as the throw leaves their scope.
  for (int workers : {1, 2, 8}) {
    std::vector<int> order;
    auto slowTake = std::make_unique<std::function<void(std::size_t, std::exception_ptr)>>(
        [&order](std::size_t slot, const std::exception_ptr&) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          order.push_back(static_cast<int>(slot));
        });
    int made = 0;
    WorkerPool pool(workers, 4, [](std::size_t) {});
    EXPECT_THROW(pool.run(
                     [&made](std::size_t) {
                       if (++made == 6) throw Fault("cannot read");
                       return true;
                     },
                     *slowTake),
                 Fault);
    slowTake.reset();
    EXPECT_LE(order.size(), 5u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i % 4));
  }
}

TEST(PiecePass, KeepsNoMorePiecesUnderWayThanItsSlots) {
  ScratchDir dir;
  dir.write("f", testkit::crlf(std::vector<std::string>(5000, "line")));
  TextReader source(dir.path() / "f");
  LineBlocks blocks(source, 6);
  std::string joined;
  PiecePass<Numbered> pass = numberingPass(joined);
  int made = 0;
  pass.make = [&made] {
    ++made;
    return std::make_unique<Numbered>();
  };
  runPiecePass(Workers{8, 6}, blocks, pass);
  EXPECT_EQ(static_cast<std::size_t>(made), slotsFor(8));
  EXPECT_LE(slotsFor(kMaxWorkers), 40u);
}

}  // namespace
}  // namespace morwenth
