// The outputs of a run wait, complete, until all are made; then they are
// put in place in order, or none is. Both kinds of temporary file: the
// unnamed ones must never show in the directory, the named ones must go
// when discarded.

#include "common/pending_outputs.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/failure.h"
#include "common/text_file.h"
#include "support/scratch.h"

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
    pending.publish();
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
          pending.publish();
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

}  // namespace
}  // namespace morwenth
