// What the next run makes of a placing a killed run left behind: rolled
// forward once its journal is complete, rolled back once it was being
// undone, and otherwise nothing but the hidden files removed; nothing of a
// process that still runs is touched. A journal someone else could have put
// there is left alone, with every file it names.

#include "placing/placing_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "placing/pending_outputs.h"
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
      {"hills.vo.morwenth-1234-0", 0},  // not hidden
      {".hills.vo.morwenth-1234", 0},   // no counter
      {".hills.vo.morwenth-12x4-0", 0},
      {".hills.vo.morwenth--0", 0},
      {".hills.vo.morwenth-01234-0", 0},  // not as a run writes its id
      {".hills.vo.morwenth-1234-07", 0},
      {".hills.vo.morwenth-1234-99999999999", 0},
      {".morwenth-1234-0", 0},    // no name before the mark
      {"...morwenth-1234-0", 0},  // ".." is no file's name
      {".morwenth-0.journal", 0},
      {".morwenth-99999999999.journal", 0},
      {".x.morwenth-12.journal", 0},  // a journal has no name of its own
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
  bool firstPlaced;    // a.v holds the new file, its earlier one kept
  bool complete;       // the journal was written to its end
  bool undone;         // the placing was being undone
  const char* aAfter;  // what the repair leaves in a.v
  bool voAfter;        // b.vo holds the new file after the repair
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
    if (!c.complete)
      ::truncate((dir.path() / journal).c_str(),
                 static_cast<off_t>(std::filesystem::file_size(dir.path() / journal) - 4));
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

// Undoing a placing puts each earlier file back under its name; one that
// cannot go back (a directory made in its place meanwhile) stays under its
// kept name, since it may be the only copy of the user's file.
TEST(PlacingJournal, AnEarlierFileThatCannotGoBackIsKept) {
  ScratchDir dir;
  const int pid = deadProcess();
  const JournalEntry entry{hidden(pid, "a.v", 0), "a.v", hidden(pid, "a.v", 1)};
  dir.write(entry.hiddenName, "new a");
  dir.write(entry.keptName, "earlier a");  // moved aside, not linked: no second name holds it
  std::filesystem::create_directory(dir.path() / "a.v");
  dir.write("a.v/inside", "x");
  const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dirFd, 0);
  rollBack(dirFd, {entry});
  ::close(dirFd);
  ASSERT_TRUE(dir.exists(entry.keptName));
  EXPECT_EQ(dir.read(entry.keptName), "earlier a");
  EXPECT_FALSE(dir.exists(entry.hiddenName));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a.v"));
}

// A journal as bytes: each token ended by a NUL.
std::string tokens(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& token : list) {
    text += token;
    text.push_back('\0');
  }
  return text;
}

const std::string kHeaderToken = "morwenth placing 1";

// Journal bytes as a run writes them, or near enough to be refused.
TEST(PlacingJournal, OnlyWhatARunOfThatProcessWritesIsRead) {
  const int pid = 4242;
  const std::string hiddenA = hidden(pid, "a.v", 0), keptA = hidden(pid, "a.v", 1);
  const std::vector<std::string> entryA = {"2049:77", hiddenA, "a.v", keptA};
  auto journal = [&](std::vector<std::vector<std::string>> entries, std::vector<std::string> after) {
    std::vector<std::string> list = {kHeaderToken};
    for (const auto& entry : entries) list.insert(list.end(), entry.begin(), entry.end());
    list.insert(list.end(), after.begin(), after.end());
    return tokens(list);
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
    bool complete = false, undone = false;
  };
  std::vector<std::vector<std::string>> most;
  for (std::size_t i = 0; i <= kMostPlacedFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    most.push_back({"1:" + std::to_string(i + 1), hidden(pid, name, 0), name, hidden(pid, name, 1)});
  }
  const std::vector<std::vector<std::string>> tooMany = most;
  most.pop_back();
  const Case cases[] = {
      {"complete", journal({entryA}, {"end"}), true, true},
      {"being undone", journal({entryA}, {"end", "undo"}), true, true, true},
      {"cut off between two entries", journal({entryA}, {}), true},
      {"as many entries as a placing has", journal(most, {"end"}), true, true},
      {"more entries than a placing has", journal(tooMany, {"end"}), false},
      {"nothing at all", "", false},
      {"another header", journal({entryA}, {"end"}).replace(17, 1, "2"), false},
      {"cut inside an entry", journal({entryA}, {}).substr(0, 30), false},
      {"cut inside a token", journal({entryA}, {"end"}).substr(0, journal({entryA}, {"end"}).size() - 1), false},
      {"something after the end", journal({entryA}, {"end", "undo", "undo"}), false},
      {"something else after the end", journal({entryA}, {"end", "more"}), false},
      {"no identity", journal({{"2049", hiddenA, "a.v", keptA}}, {"end"}), false},
      {"an identity past 64 bits", journal({{"18446744073709551616:1", hiddenA, "a.v", keptA}}, {"end"}), false},
      {"a signed identity", journal({{"-1:77", hiddenA, "a.v", keptA}}, {"end"}), false},
      {"a final name with a /", journal({{"1:2", hidden(pid, "x/a.v", 0), "x/a.v", hidden(pid, "x/a.v", 1)}}, {"end"}),
       false},
      {"the final name ..", journal({{"1:2", hidden(pid, "..", 0), "..", hidden(pid, "..", 1)}}, {"end"}), false},
      {"an empty final name", journal({{"1:2", hidden(pid, "", 0), "", hidden(pid, "", 1)}}, {"end"}), false},
      {"a final name a run hides its files under",
       journal({{"1:2", hidden(pid, hiddenA, 0), hiddenA, hidden(pid, hiddenA, 1)}}, {"end"}), false},
      {"a kept name of another process", journal({{"2049:77", hiddenA, "a.v", hidden(pid + 1, "a.v", 1)}}, {"end"}),
       false},
      {"a hidden name of another final name", journal({{"2049:77", hidden(pid, "b.v", 0), "a.v", keptA}}, {"end"}),
       false},
      {"a user's own file as kept name", journal({{"2049:77", hiddenA, "a.v", "notes.txt"}}, {"end"}), false},
      {"a kept name outside", journal({{"2049:77", hiddenA, "a.v", "../" + keptA}}, {"end"}), false},
      {"one name hidden and kept", journal({{"2049:77", hiddenA, "a.v", hiddenA}}, {"end"}), false},
      {"one final name twice", journal({entryA, {"1:2", hidden(pid, "a.v", 2), "a.v", hidden(pid, "a.v", 3)}}, {"end"}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<PlacingRecord> record = parseJournal(c.bytes, pid);
    ASSERT_EQ(record.has_value(), c.read);
    if (!record) continue;
    EXPECT_EQ(record->sealed, c.complete);
    EXPECT_EQ(record->undone, c.undone);
  }
  const std::optional<PlacingRecord> record = parseJournal(journal({entryA}, {"end"}), pid);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->entries.size(), 1u);
  EXPECT_EQ(record->entries[0].device, 2049u);
  EXPECT_EQ(record->entries[0].inode, 77u);
  EXPECT_EQ(record->entries[0].hiddenName, hiddenA);
  EXPECT_EQ(record->entries[0].keptName, keptA);
  // The same bytes are no journal of any other process.
  EXPECT_FALSE(parseJournal(journal({entryA}, {"end"}), pid + 1));
}

// The largest journal a run can write is within the bound the repair reads
// up to, and a placing of more files, or of longer names, is refused.
TEST(PlacingJournal, AJournalNeverOutgrowsItsBound) {
  ScratchDir dir;
  const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dirFd, 0);
  const int pid = 2147483647;
  std::vector<JournalEntry> entries;
  for (std::size_t i = 0; i < kMostPlacedFiles; ++i) {
    JournalEntry entry;
    // The longest counter and process id, and a name as long as they leave.
    const std::string head = ".morwenth-" + std::to_string(pid) + "-";
    const std::string counter = std::to_string(4294967200u + i), keptCounter = std::to_string(4294967290u + i);
    entry.finalName = std::string(NAME_MAX - head.size() - counter.size() - 1, static_cast<char>('a' + i));
    entry.hiddenName = "." + entry.finalName + head + counter;
    entry.keptName = "." + entry.finalName + head + keptCounter;
    entry.device = entry.inode = UINT64_MAX;
    ASSERT_EQ(entry.hiddenName.size(), static_cast<std::size_t>(NAME_MAX));
    entries.push_back(entry);
  }
  ASSERT_TRUE(writeJournal(dirFd, "largest", entries));
  markJournalUndone(dirFd, "largest");
  const std::string bytes = dir.read("largest");
  EXPECT_LE(bytes.size(), kMostJournalBytes);
  const std::optional<PlacingRecord> record = parseJournal(bytes, pid);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->undone);
  EXPECT_EQ(record->entries.size(), kMostPlacedFiles);

  std::vector<JournalEntry> tooMany = entries;
  tooMany.push_back(entries.back());
  EXPECT_FALSE(writeJournal(dirFd, "too-many", tooMany));
  std::vector<JournalEntry> tooLong = {entries[0]};
  tooLong[0].finalName.append(NAME_MAX, 'z');
  EXPECT_FALSE(writeJournal(dirFd, "too-long", tooLong));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"largest"});
  ::close(dirFd);
}

namespace fs = std::filesystem;

// Every file under `root` (symbolic links not followed): its kind, identity,
// owner and links, and what it holds (a large file by its size alone).
std::map<std::string, std::string> everything(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st;
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::ostringstream seen;
    seen << std::oct << st.st_mode << std::dec << " " << st.st_ino << " " << st.st_uid << " " << st.st_nlink << " "
         << st.st_size;
    if (S_ISLNK(st.st_mode)) seen << " -> " << fs::read_symlink(it->path()).string();
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 16)) {
      std::ifstream in(it->path(), std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), {}};
      seen << " " << (text.size() <= 64 ? text : std::to_string(std::hash<std::string>()(text)));
    }
    files[fs::relative(it->path(), root).string()] = seen.str();
  }
  return files;
}

// A run's directory inside a scratch directory, with files beside it that a
// journal may try to reach: the user's own files in the run's directory, a
// conversion's inputs, and a dead run's complete new thesis.tex, as its
// placing left it.
struct Crafted {
  ScratchDir root;
  fs::path run = root.path() / "run";
  fs::path outside = root.path() / "outside";
  int pid = deadProcess();
  int journalPid = pid;  // the process id the journal is named after
  std::string newThesis = hidden(pid, "thesis.tex", 5);
  std::string keptThesis = hidden(pid, "thesis.tex", 6);

  Crafted() {
    fs::create_directory(run);
    fs::create_directory(outside);
    put(outside / "x", "outside x");
    put(outside / "target.cfg", "outside target");
    put(run / "notes.txt", "the user's notes");
    put(run / "thesis.tex", "the user's thesis");
    put(run / "payload", "someone's payload");
    put(run / newThesis, "a dead run's new thesis");
    copyExampleHere();
  }
  void copyExampleHere() const {
    testkit::copyExample(run, "lsystem-vivid");
    put(run / "morwenth.cfg", testkit::crlf({"pictures/"}));
  }
  static void put(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string identity(const fs::path& path) const {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "0:0";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  fs::path journal() const { return run / journalName(journalPid); }
  // The dead run's placing of thesis.tex, as it wrote it.
  std::vector<std::string> placing() const {
    return {kHeaderToken, identity(run / newThesis), newThesis, "thesis.tex", keptThesis, "end"};
  }
};

std::string warningFor(int pid) {
  return "warning: " + journalName(pid) +
         ": not a placing journal of a run of yours; left as it is, with the "
         "hidden files of process " +
         std::to_string(pid);
}

std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Journals someone else may have put in the directory (an unpacked archive,
// a shared folder): nothing in the directory or beside it changes, the
// journal is named once, and a conversion there still works. The first row
// is the dead run's own journal, which is acted on.
TEST(PlacingJournal, ACraftedJournalIsLeftAsItIs) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    std::function<void(Crafted&)> make;  // writes the journal (and what it needs)
    bool needsRoot = false;
  };
  auto write = [](std::vector<std::string> list) {
    return [list](Crafted& c) { Crafted::put(c.journal(), tokens(list)); };
  };
  auto entry = [](Crafted& c, std::string id, std::string hiddenName, std::string finalName, std::string kept,
                  std::vector<std::string> after = {"end"}) {
    std::vector<std::string> list = {kHeaderToken, std::move(id), std::move(hiddenName), std::move(finalName),
                                     std::move(kept)};
    list.insert(list.end(), after.begin(), after.end());
    Crafted::put(c.journal(), tokens(list));
  };
  const Case cases[] = {
      {"a kept name climbing out",
       [&](Crafted& c) { entry(c, c.identity(c.run / c.newThesis), c.newThesis, "thesis.tex", "../outside/x"); }},
      {"an absolute kept name",
       [&](Crafted& c) { entry(c, c.identity(c.run / c.newThesis), c.newThesis, "thesis.tex", c.outside / "x"); }},
      {"a user's own file as kept name",
       [&](Crafted& c) { entry(c, c.identity(c.run / c.newThesis), c.newThesis, "thesis.tex", "notes.txt"); }},
      {"a final name climbing out",
       [&](Crafted& c) { entry(c, c.identity(c.run / "payload"), "payload", "../outside/target.cfg", c.keptThesis); }},
      {"an absolute final name",
       [&](Crafted& c) { entry(c, c.identity(c.run / "payload"), "payload", c.outside / "target.cfg", c.keptThesis); }},
      {"a user's file moved out",
       [&](Crafted& c) { entry(c, c.identity(c.run / "thesis.tex"), "thesis.tex", c.outside / "stolen.tex", "k"); }},
      {"the final name ..",
       [&](Crafted& c) { entry(c, c.identity(c.run / c.newThesis), c.newThesis, "..", c.keptThesis); }},
      {"an undone placing putting one user's file over another",
       [&](Crafted& c) {
         entry(c, c.identity(c.run / "thesis.tex"), c.newThesis, "thesis.tex", "notes.txt", {"end", "undo"});
       }},
      {"another process's files",
       [&](Crafted& c) {
         c.journalPid = deadProcess();
         fs::remove(c.run / c.newThesis);  // no journal names it: the repair may remove it
         const std::string live = hidden(::getpid(), "thesis.tex", 5);
         Crafted::put(c.run / live, "a live run's new thesis");
         entry(c, c.identity(c.run / live), live, "thesis.tex", hidden(::getpid(), "thesis.tex", 6));
       }},
      {"a recorded identity that does not match",
       [&](Crafted& c) { entry(c, c.identity(c.run / "notes.txt"), c.newThesis, "thesis.tex", c.keptThesis); }},
      {"a second name of the user's notes as the new file",
       [&](Crafted& c) {
         const std::string link = hidden(c.pid, "thesis.tex", 7);
         fs::create_hard_link(c.run / "notes.txt", c.run / link);
         entry(c, c.identity(c.run / link), link, "thesis.tex", c.keptThesis);
       }},
      {"a second name of the user's notes as the kept file",
       [&](Crafted& c) {
         fs::create_hard_link(c.run / "notes.txt", c.run / c.keptThesis);
         entry(c, c.identity(c.run / c.newThesis), c.newThesis, "thesis.tex", c.keptThesis, {"end", "undo"});
       }},
      {"another user's journal",
       [&](Crafted& c) {
         Crafted::put(c.journal(), tokens(c.placing()));
         ASSERT_EQ(::chown(c.journal().c_str(), kNobody, kNobody), 0);
       },
       true},
      {"another user's new file",
       [&](Crafted& c) {
         Crafted::put(c.journal(), tokens(c.placing()));
         ASSERT_EQ(::chown((c.run / c.newThesis).c_str(), kNobody, kNobody), 0);
       },
       true},
      {"a FIFO", [](Crafted& c) { ASSERT_EQ(::mkfifo(c.journal().c_str(), 0600), 0); }},
      {"a directory", [](Crafted& c) { fs::create_directory(c.journal()); }},
      {"a symbolic link to the dead run's journal",
       [](Crafted& c) {
         Crafted::put(c.outside / "journal", tokens(c.placing()));
         fs::create_symlink(c.outside / "journal", c.journal());
       }},
      {"a 256 MiB sparse file",
       [](Crafted& c) {
         Crafted::put(c.journal(), tokens(c.placing()));
         fs::resize_file(c.journal(), std::uintmax_t{256} << 20);
       }},
      {"one byte past the largest journal",
       [](Crafted& c) {
         Crafted::put(c.journal(), tokens(c.placing()));
         fs::resize_file(c.journal(), kMostJournalBytes + 1);
       }},
      {"cut inside an entry",
       [](Crafted& c) { Crafted::put(c.journal(), tokens(c.placing()).substr(0, kHeaderToken.size() + 12)); }},
      {"garbage", write({"\x7f"
                         "ELF\x02\x01\x01",
                         "\xff\xfe", "end"})},
      {"the header, then garbage", write({kHeaderToken, "\x01\x02\x03", "end"})},
      {"nothing at all", write({})},
  };
  for (bool acted : {true, false}) {
    for (const Case& c : cases) {
      if (acted && &c != &cases[0]) break;
      SCOPED_TRACE(acted ? "the dead run's own journal" : c.what);
      if (c.needsRoot && !root) continue;  // only root may give a file to another user
      Crafted dir;
      if (acted) {
        Crafted::put(dir.journal(), tokens(dir.placing()));
      } else {
        c.make(dir);
      }
      const std::map<std::string, std::string> before = everything(dir.root.path());
      Warnings notes;
      repairPlacings(dir.run, notes);
      testkit::RunSetup setup;
      setup.writeConfig = false;
      const testkit::RunResult next = testkit::runIn(dir.run, "vivid", setup);
      EXPECT_EQ(next.status, 0) << next.err;
      EXPECT_TRUE(fs::exists(dir.run / "bush.v") && fs::exists(dir.run / "bush.vo"));
      if (acted) {
        EXPECT_EQ(notes.lines, std::vector<std::string>{});
        std::ifstream in(dir.run / "thesis.tex");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a dead run's new thesis");
        EXPECT_FALSE(fs::exists(dir.journal()));
        EXPECT_FALSE(fs::exists(dir.run / dir.newThesis));
        continue;
      }
      EXPECT_EQ(notes.lines, std::vector<std::string>{warningFor(dir.journalPid)});
      EXPECT_EQ(countOf(next.err, warningFor(dir.journalPid)), 1u) << next.err;
      // Every file as it was, in the directory and beside it, but for the
      // conversion's own outputs.
      std::map<std::string, std::string> after = everything(dir.root.path());
      after.erase("run/bush.v");
      after.erase("run/bush.vo");
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
}  // namespace morwenth
