// The outputs of a run wait, complete, until all are made; then they are
// put in place in order, or none is. Both kinds of temporary file: the
// unnamed ones must never show in the directory, the named ones must go
// when discarded.

#include "placing/pending_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/failure.h"
#include "placing/placing_journal.h"
#include "support/scratch.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

const TemporaryFiles kBoth[] = {TemporaryFiles::unnamed, TemporaryFiles::named};

const char* nameOf(TemporaryFiles kind) { return kind == TemporaryFiles::unnamed ? "unnamed" : "named"; }

void writeLine(const ScratchDir& dir, TemporaryFiles kind, PendingOutputs& pending, const char* name,
               const char* text) {
  TextWriter out(dir.path(), name, kind, &pending);
  out.line(text);
  out.commit();
}

// Places the list's files; a directory with nothing left by others gives
// nothing to warn of.
void publish(PendingOutputs& pending) {
  Warnings notes;
  pending.publish(notes);
  EXPECT_EQ(notes.lines, std::vector<std::string>{});
}

bool anyHidden(const ScratchDir& dir) {
  for (const std::string& name : dir.names()) {
    if (name[0] == '.') return true;
  }
  return false;
}

TEST(PendingOutputs, NothingIsPlacedBeforePublishThenEverything) {
  for (TemporaryFiles kind : kBoth) {
    SCOPED_TRACE(nameOf(kind));
    ScratchDir dir;
    dir.write("a.v", "earlier a\r\n");
    PendingOutputs pending;
    writeLine(dir, kind, pending, "a.v", "new a");
    writeLine(dir, kind, pending, "a.vo", "new a objects");
    EXPECT_EQ(dir.read("a.v"), "earlier a\r\n");
    EXPECT_FALSE(dir.exists("a.vo"));
    // Only the fallback's files have names while they wait.
    EXPECT_EQ(anyHidden(dir), kind == TemporaryFiles::named);
    publish(pending);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(dir.read("a.v"), "new a\r\n");
    EXPECT_EQ(dir.read("a.vo"), "new a objects\r\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.v", "a.vo"}));
  }
}

TEST(PendingOutputs, DiscardedFilesLeaveNothing) {
  for (TemporaryFiles kind : kBoth) {
    SCOPED_TRACE(nameOf(kind));
    ScratchDir dir;
    dir.write("a.v", "earlier a\r\n");
    {
      PendingOutputs pending;
      writeLine(dir, kind, pending, "a.v", "new a");
      writeLine(dir, kind, pending, "a.vo", "new a objects");
    }  // a run that never publishes: its list is dropped
    EXPECT_EQ(dir.read("a.v"), "earlier a\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"a.v"});
  }
}

// A name that turns into a directory, or a file that turns write-protected,
// after its writer checked it: the fault names that file, and the files
// placed before it are put back, an earlier file or none.
TEST(PendingOutputs, AFaultWhilePlacingPutsBackWhatWasPlaced) {
  for (TemporaryFiles kind : kBoth) {
    for (bool earlierFirst : {true, false}) {
      for (bool protect : {false, true}) {
        SCOPED_TRACE(std::string(nameOf(kind)) + (earlierFirst ? ", earlier a.v" : "") +
                     (protect ? ", protected" : ", directory"));
        ScratchDir dir;
        if (earlierFirst) dir.write("a.v", "earlier a\r\n");
        if (protect) dir.write("b.vo", "earlier b\r\n");
        PendingOutputs pending;
        writeLine(dir, kind, pending, "a.v", "new a");
        writeLine(dir, kind, pending, "b.vo", "new b");
        writeLine(dir, kind, pending, "c.vo", "new c");
        if (protect) {
          ::chmod((dir.path() / "b.vo").c_str(), 0444);
        } else {
          std::filesystem::create_directory(dir.path() / "b.vo");
        }
        try {
          publish(pending);
          ADD_FAILURE() << "published over b.vo";
        } catch (const OutputFault& f) {
          EXPECT_EQ(std::string(f.what()), protect ? "Can not write b.vo: the file is write-protected"
                                                   : "Can not write b.vo: that name is taken by a directory or "
                                                     "other non-file");
        }
        EXPECT_TRUE(pending.empty());
        EXPECT_EQ(dir.exists("a.v"), earlierFirst);
        if (earlierFirst) {
          EXPECT_EQ(dir.read("a.v"), "earlier a\r\n");
        }
        if (protect) {
          EXPECT_EQ(dir.read("b.vo"), "earlier b\r\n");
        }
        EXPECT_FALSE(dir.exists("c.vo"));
        EXPECT_FALSE(anyHidden(dir));
      }
    }
  }
}

TEST(PendingOutputs, AWriterWithoutAListPlacesItsFileAtCommit) {
  for (TemporaryFiles kind : kBoth) {
    SCOPED_TRACE(nameOf(kind));
    ScratchDir dir;
    TextWriter out(dir.path(), "morwenth.cfg", kind);
    out.line("pictures/");
    EXPECT_FALSE(dir.exists("morwenth.cfg"));
    EXPECT_EQ(anyHidden(dir), kind == TemporaryFiles::named);
    out.commit();
    EXPECT_EQ(dir.read("morwenth.cfg"), "pictures/\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"morwenth.cfg"});
  }
}

// How many steps a placing of these two files takes, and how many of them
// come after the last rename (only removals of kept files and the journal).
int stepsOfAPlacing(TemporaryFiles kind) {
  ScratchDir dir;
  dir.write("a.v", "earlier a\r\n");
  PendingOutputs pending;
  int steps = 0;
  pending.watchSteps([&steps](int) { ++steps; });
  writeLine(dir, kind, pending, "a.v", "new a");
  writeLine(dir, kind, pending, "a.vo", "new a objects");
  publish(pending);
  return steps;
}

// A fault at any step up to the last rename: every name as it was (an
// earlier file or none), no hidden file, no journal.
TEST(PendingOutputs, AFaultAtAnyStepOfThePlacingPutsEverythingBack) {
  struct StepFault {};
  for (TemporaryFiles kind : kBoth) {
    const int steps = stepsOfAPlacing(kind);
    const int afterLastRename = 3;  // two kept files and the journal removed
    ASSERT_GT(steps, afterLastRename + 4) << nameOf(kind);
    for (int failing = 0; failing < steps - afterLastRename; ++failing) {
      SCOPED_TRACE(std::string(nameOf(kind)) + ", step " + std::to_string(failing));
      ScratchDir dir;
      dir.write("a.v", "earlier a\r\n");
      PendingOutputs pending;
      pending.watchSteps([failing](int step) {
        if (step == failing) throw StepFault{};
      });
      writeLine(dir, kind, pending, "a.v", "new a");
      writeLine(dir, kind, pending, "a.vo", "new a objects");
      EXPECT_THROW(publish(pending), StepFault);
      EXPECT_EQ(dir.read("a.v"), "earlier a\r\n");
      EXPECT_EQ(dir.names(), std::vector<std::string>{"a.v"});
    }
  }
}

// A placing holds no more files than its journal has room for: the one
// too many is refused as it is added, and nothing is placed.
TEST(PendingOutputs, NoMoreFilesThanAPlacingHolds) {
  ScratchDir dir;
  PendingOutputs pending;
  for (std::size_t i = 0; i < kMostPlacedFiles; ++i)
    writeLine(dir, TemporaryFiles::named, pending, ("f" + std::to_string(i)).c_str(), "text");
  try {
    writeLine(dir, TemporaryFiles::named, pending, "last", "text");
    ADD_FAILURE() << "a placing took " << kMostPlacedFiles + 1 << " files";
  } catch (const OutputFault& f) {
    EXPECT_EQ(std::string(f.what()), "Can not write last: more than 4 files in one placing");
  }
  pending.discard();
  EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// A replaced file keeps its mode; a new name gets 0666 less the umask, and
// so does a name a symbolic link held: the link is replaced, and the file it
// points to (another user's, open to all) gives nothing and stays as it is.
TEST(PendingOutputs, AReplacedFileKeepsItsModeANewOneTakesTheUmask) {
  struct Case {
    mode_t earlier, umask, expectedNew;
    bool link = false;  // a.v a link to a file of that mode
  } cases[] = {{0600, 022, 0644}, {0640, 077, 0600}, {0666, 0, 0666}, {0604, 002, 0664},
               {0777, 022, 0644, true}, {0777, 002, 0664, true}, {0600, 077, 0600, true}};
  constexpr uid_t kNobody = 65534;
  for (TemporaryFiles kind : kBoth) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(nameOf(kind)) + ", mode " + std::to_string(c.earlier) + ", umask " +
                   std::to_string(c.umask) + (c.link ? ", a link" : ""));
      ScratchDir dir;
      const std::filesystem::path earlier = dir.path() / (c.link ? "target" : "a.v");
      dir.write(earlier.filename().string(), "earlier a\r\n");
      ::chmod(earlier.c_str(), c.earlier);
      // As root the target is another user's, whose owner must not pass on.
      if (c.link && ::geteuid() == 0) {
        ASSERT_EQ(::chown(earlier.c_str(), kNobody, kNobody), 0);
      }
      if (c.link) std::filesystem::create_symlink("target", dir.path() / "a.v");
      const mode_t before = ::umask(c.umask);
      PendingOutputs pending;
      writeLine(dir, kind, pending, "a.v", "new a");
      writeLine(dir, kind, pending, "a.vo", "new a objects");
      publish(pending);
      ::umask(before);
      struct stat st;
      ASSERT_EQ(::lstat((dir.path() / "a.v").c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, c.link ? c.expectedNew : c.earlier);
      if (c.link) {
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_gid, ::getegid());
        ASSERT_EQ(::lstat(earlier.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.earlier);
        EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? kNobody : ::geteuid());
        EXPECT_EQ(dir.read("target"), "earlier a\r\n");
      }
      ASSERT_EQ(::stat((dir.path() / "a.vo").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.expectedNew);
      EXPECT_EQ(dir.read("a.v"), "new a\r\n");
    }
  }
}

// Where the run may give them (as root), a replaced file keeps its owner and
// group too.
TEST(PendingOutputs, AReplacedFileKeepsItsOwnerWherePermitted) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  constexpr uid_t kNobody = 65534;
  for (TemporaryFiles kind : kBoth) {
    SCOPED_TRACE(nameOf(kind));
    ScratchDir dir;
    dir.write("a.v", "earlier a\r\n");
    ASSERT_EQ(::chown((dir.path() / "a.v").c_str(), kNobody, kNobody), 0);
    PendingOutputs pending;
    writeLine(dir, kind, pending, "a.v", "new a");
    publish(pending);
    struct stat st;
    ASSERT_EQ(::stat((dir.path() / "a.v").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(dir.read("a.v"), "new a\r\n");
  }
}

}  // namespace
}  // namespace morwenth
