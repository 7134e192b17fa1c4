// What the next run makes of a placing a killed run left behind: rolled
// forward once its journal is complete, rolled back once it was being
// undone, and otherwise nothing but the hidden files removed; nothing of a
// process that still runs is touched.

#include "common/placing_journal.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/pending_outputs.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

TEST(PlacingJournal, HiddenNamesTellTheirProcess) {
  struct Case {
    const char* name;
    int owner;
  } cases[] = {
      {".hills.vo.morwenth-1234-0", 1234},
      {".hills.vo.morwenth-1234-17", 1234},
      {".a.morwenth-b.morwenth-99-3", 99},
      {".morwenth-4321.journal", 4321},
      {"hills.vo.morwenth-1234-0", 0},    // not hidden
      {".hills.vo.morwenth-1234", 0},     // no counter
      {".hills.vo.morwenth-12x4-0", 0},
      {".hills.vo.morwenth--0", 0},
      {".x.morwenth-12.journal", 0},      // a journal has no name of its own
      {".profile", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hiddenNameOwner(c.name), c.owner) << c.name;
}

// The id of a process that has ended and been reaped.
int deadProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

std::string hidden(int pid, const std::string& name, int n) {
  return "." + name + ".morwenth-" + std::to_string(pid) + "-" + std::to_string(n);
}

struct Left {
  const char* what;
  bool firstPlaced;   // a.v holds the new file, its earlier one kept
  bool complete;      // the journal was written to its end
  bool undone;        // the placing was being undone
  const char* aAfter; // what the repair leaves in a.v
  bool voAfter;       // b.vo holds the new file after the repair
};

TEST(PlacingJournal, TheNextRunFinishesOrUndoesAPlacingADeadRunLeft) {
  const Left cases[] = {
      {"journal written, nothing placed", false, true, false, "new a", true},
      {"first file placed", true, true, false, "new a", true},
      {"journal cut short", false, false, false, "earlier a", false},
      {"being undone, first file placed", true, true, true, "earlier a", false},
      {"being undone, nothing placed", false, true, true, "earlier a", false},
  };
  for (const Left& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const int pid = deadProcess();
    dir.write("a.v", "earlier a");
    dir.write(hidden(pid, "a.v", 0), "new a");
    dir.write(hidden(pid, "b.vo", 1), "new b");
    const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    auto identity = [&](const std::string& name, JournalEntry& entry) {
      struct stat st;
      ASSERT_EQ(::stat((dir.path() / name).c_str(), &st), 0);
      entry.device = st.st_dev;
      entry.inode = st.st_ino;
    };
    std::vector<JournalEntry> entries(2);
    entries[0] = {hidden(pid, "a.v", 0), "a.v", hidden(pid, "a.v", 2)};
    entries[1] = {hidden(pid, "b.vo", 1), "b.vo", hidden(pid, "b.vo", 3)};
    identity(entries[0].hiddenName, entries[0]);
    identity(entries[1].hiddenName, entries[1]);
    const std::string journal = journalName(pid);
    ASSERT_TRUE(writeJournal(dirFd, journal, entries));
    if (!c.complete) ::truncate((dir.path() / journal).c_str(), static_cast<off_t>(std::filesystem::file_size(dir.path() / journal) - 4));
    if (c.undone) markJournalUndone(dirFd, journal);
    if (c.firstPlaced) {
      ASSERT_EQ(::linkat(dirFd, "a.v", dirFd, entries[0].keptName.c_str(), 0), 0);
      ASSERT_EQ(::renameat(dirFd, entries[0].hiddenName.c_str(), dirFd, "a.v"), 0);
    }
    // Another run's files, still under way, stay.
    const std::string live = hidden(::getppid(), "c.v", 0);
    dir.write(live, "a live run's file");
    ::close(dirFd);

    Warnings notes;
    repairPlacings(dir.path(), notes);
    EXPECT_EQ(notes.lines, std::vector<std::string>{});
    EXPECT_EQ(dir.read("a.v"), c.aAfter);
    EXPECT_EQ(dir.exists("b.vo"), c.voAfter);
    if (c.voAfter) {
      EXPECT_EQ(dir.read("b.vo"), "new b");
    }
    std::vector<std::string> expected = {live, "a.v"};
    if (c.voAfter) expected.push_back("b.vo");
    EXPECT_EQ(dir.names(), expected);
  }
}

}  // namespace
}  // namespace morwenth
