// The outputs of a run wait, complete, until all are made; then they are
// put in place in order, or none is. Both kinds of temporary file: the
// unnamed ones must never show in the directory, the named ones must go
// when discarded.

#include "placing/pending_outputs.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "placing/output_file.h"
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
  TextWriter out = openOutputWriter(dir.path(), name, kind, &pending);
  out.line(text);
  out.complete();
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

TEST(PendingOutputs, AWriterWithoutAListPlacesItsFileOnceComplete) {
  for (TemporaryFiles kind : kBoth) {
    SCOPED_TRACE(nameOf(kind));
    ScratchDir dir;
    TextWriter out = openOutputWriter(dir.path(), "morwenth.cfg", kind);
    out.line("pictures/");
    EXPECT_FALSE(dir.exists("morwenth.cfg"));
    EXPECT_EQ(anyHidden(dir), kind == TemporaryFiles::named);
    out.complete();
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
// earlier file or none), no hidden file, no journal. One at a step after it,
// where only removals are left, leaves the new pair, and no hidden file or
// journal either.
TEST(PendingOutputs, AFaultAtAnyStepOfThePlacingPutsEverythingBack) {
  struct StepFault {};
  for (TemporaryFiles kind : kBoth) {
    const int steps = stepsOfAPlacing(kind);
    const int afterLastRename = 3;  // two kept files and the journal removed
    ASSERT_GT(steps, afterLastRename + 4) << nameOf(kind);
    for (int failing = 0; failing < steps; ++failing) {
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
      EXPECT_TRUE(pending.empty());
      if (failing >= steps - afterLastRename) {
        EXPECT_EQ(dir.read("a.v"), "new a\r\n");
        EXPECT_EQ(dir.read("a.vo"), "new a objects\r\n");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.v", "a.vo"}));
        continue;
      }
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
  } cases[] = {{0600, 022, 0644},       {0640, 077, 0600},       {0666, 0, 0666},        {0604, 002, 0664},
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

// How a placing of a.v and a.vo in a child process ended: 0 placed, 1 its
// OutputFault (the text in `fault`), anything else a failure of the test.
struct ChildPlacing {
  int status = -1;
  std::string fault;
};

constexpr int kCannotDropRoot = 125;

// Places a.v and a.vo in a child process as the user `uid` (0: as root,
// CAP_FOWNER kept), so the test process stays root for the next case.
ChildPlacing placeAs(uid_t uid, const ScratchDir& dir, TemporaryFiles kind) {
  int report[2];
  if (::pipe(report) != 0) return {};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
      ::_exit(kCannotDropRoot);
    int status = 0;
    std::string fault;
    try {
      PendingOutputs pending;
      writeLine(dir, kind, pending, "a.v", "new a");
      writeLine(dir, kind, pending, "a.vo", "new a objects");
      Warnings notes;
      pending.publish(notes);
    } catch (const OutputFault& f) {
      status = 1;
      fault = f.what();
    } catch (...) {
      status = 2;
    }
    if (::write(report[1], fault.data(), fault.size()) < 0) status = 3;
    ::_exit(status);
  }
  ::close(report[1]);
  ChildPlacing ending;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      ending.fault.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return ending;
}

// Sets inode flags (immutable, append-only) on a path for the life of the
// object, where the file system and the process allow it, and clears them
// again so the scratch directory can go.
struct InodeFlags {
  std::filesystem::path path;
  int added = 0;
  bool set = false;
  InodeFlags(std::filesystem::path p, int flags) : path(std::move(p)), added(flags) {
    if (flags != 0) set = change(true);
  }
  ~InodeFlags() {
    if (set) change(false);
  }
  bool change(bool on) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | added : flags & ~added;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
};

// A name the directory will not let the run replace: another user's in a
// sticky directory of another user's (as a user that is not root, so the
// sticky rule binds), an append-only name or directory. The placing is
// refused before anything is made, with the fault the rename would have
// met, however often it is tried, and leaves every name as it was and no
// hidden name; beside them, the names such a directory does let go.
TEST(PendingOutputs, ANameTheDirectoryWillNotLetGoIsRefusedBeforeAnythingIsMade) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may run a placing as other users";
  constexpr uid_t kRoot = 0, kOther = 65534, kUser = 65533;  // the directory's owner, another user, the run's
  const std::string kRefused = "Can not write a.v: Operation not permitted";
  struct Case {
    const char* what;
    uid_t runAs;
    uid_t dirOwner;
    std::optional<uid_t> earlier;  // the owner of what a.v holds, if anything
    bool link = false;             // a.v a symbolic link of that owner
    int dirFlags = 0, fileFlags = 0;
    std::string fault;  // empty: placed
  };
  const Case cases[] = {
      {"another user's file", kUser, kRoot, kOther, false, 0, 0, kRefused},
      {"the directory owner's file", kUser, kRoot, kRoot, false, 0, 0, kRefused},
      {"another user's symbolic link", kUser, kRoot, kOther, true, 0, 0, kRefused},
      {"the run's own file", kUser, kRoot, kUser, false, 0, 0, ""},
      {"the run's own symbolic link", kUser, kRoot, kUser, true, 0, 0, ""},
      {"another user's file in the run's own directory", kUser, kUser, kOther, false, 0, 0, ""},
      {"a new name", kUser, kRoot, std::nullopt, false, 0, 0, ""},
      {"another user's file, as root", kRoot, kRoot, kOther, false, 0, 0, ""},
      {"an append-only file, as root", kRoot, kRoot, kOther, false, 0, FS_APPEND_FL, kRefused},
      {"an immutable file, as root", kRoot, kRoot, kOther, false, 0, FS_IMMUTABLE_FL,
       "Can not write a.v: the file is write-protected"},
      {"an append-only directory, as root", kRoot, kRoot, std::nullopt, false, FS_APPEND_FL, 0,
       "Can not write a.v: Operation not permitted"},
  };
  for (TemporaryFiles kind : kBoth) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(nameOf(kind)) + ", " + c.what);
      ScratchDir dir;
      const std::filesystem::path a = dir.path() / "a.v";
      ASSERT_EQ(::chown(dir.path().c_str(), c.dirOwner, c.dirOwner), 0);
      ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
      if (c.earlier) {
        dir.write(c.link ? "target" : "a.v", "earlier a\r\n");
        const std::filesystem::path file = dir.path() / (c.link ? "target" : "a.v");
        ASSERT_EQ(::chown(file.c_str(), *c.earlier, *c.earlier), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0666), 0);  // writable by anyone: only the directory stops the run
        if (c.link) {
          std::filesystem::create_symlink("target", a);
          ASSERT_EQ(::lchown(a.c_str(), *c.earlier, *c.earlier), 0);
        }
      }
      const InodeFlags fileFlags(a, c.fileFlags);
      const InodeFlags dirFlags(dir.path(), c.dirFlags);
      if (fileFlags.set != (c.fileFlags != 0) || dirFlags.set != (c.dirFlags != 0)) {
        std::printf("no inode flags on this file system: %s passed over\n", c.what);
        continue;
      }
      const std::vector<std::string> before = dir.names();
      struct stat was = {};
      if (c.earlier) {
        ASSERT_EQ(::lstat(a.c_str(), &was), 0);
      }
      // A refused placing is refused again, and leaves nothing, each time.
      for (int attempt = 0; attempt < (c.fault.empty() ? 1 : 3); ++attempt) {
        const ChildPlacing ending = placeAs(c.runAs, dir, kind);
        ASSERT_NE(ending.status, kCannotDropRoot);
        EXPECT_EQ(ending.status, c.fault.empty() ? 0 : 1) << ending.fault;
        EXPECT_EQ(ending.fault, c.fault);
        if (c.fault.empty()) {
          EXPECT_EQ(dir.read("a.v"), "new a\r\n");
          EXPECT_EQ(dir.read("a.vo"), "new a objects\r\n");
          EXPECT_FALSE(anyHidden(dir));
          continue;
        }
        EXPECT_EQ(dir.names(), before);
        if (!c.earlier) continue;
        struct stat is = {};
        ASSERT_EQ(::lstat(a.c_str(), &is), 0);
        EXPECT_EQ(is.st_ino, was.st_ino);
        EXPECT_EQ(is.st_uid, was.st_uid);
        EXPECT_EQ(is.st_nlink, was.st_nlink);
        EXPECT_EQ(dir.read(c.link ? "target" : "a.v"), "earlier a\r\n");
      }
    }
  }
}

}  // namespace
}  // namespace morwenth
