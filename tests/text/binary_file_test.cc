// A binary file fills in ranges in any order, the front last, and shows
// under its name only once complete; a writer dropped before that leaves
// the earlier file as it was.

#include "text/binary_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "placing/output_file.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

TEST(BinaryWriter, RangesInAnyOrderMakeTheFileOnceComplete) {
  ScratchDir dir;
  dir.write("t.glb", "earlier");
  {
    BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
    file.writeAt(4, std::string("\0tail", 5));
    file.writeAt(0, "head");
    file.writeAt(2, "AD");  // over what is there
    EXPECT_EQ(dir.read("t.glb"), "earlier");
    file.complete();
    EXPECT_TRUE(file.completed());
  }
  EXPECT_EQ(dir.read("t.glb"), std::string("heAD\0tail", 9));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"t.glb"});
}

TEST(BinaryWriter, ADroppedWriterLeavesTheEarlierFileAndNoTemporary) {
  for (TemporaryFiles kind : {TemporaryFiles::unnamed, TemporaryFiles::named}) {
    ScratchDir dir;
    dir.write("t.glb", "earlier");
    {
      BinaryWriter file = openBinaryOutput(dir.path(), "t.glb", kind);
      file.writeAt(0, "half a file");
    }
    EXPECT_EQ(dir.read("t.glb"), "earlier");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"t.glb"});
  }
}

}  // namespace
}  // namespace morwenth
