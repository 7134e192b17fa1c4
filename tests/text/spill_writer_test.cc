#include "text/spill_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"

namespace morwenth {

namespace {

using testkit::ScratchDir;

std::vector<char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Each append stands where it was told, after what the file held and after
// the appends before it, many more bytes than the writer holds at once
// included; a writer dropped unfinished leaves the file to be closed.
TEST(SpillWriter, AppendsStandWhereTheyWereToldInOrder) {
  ScratchDir dir;
  SpillFile file(dir.path(), "hills.glb");
  file.append("head");
  std::string want = "head";
  std::vector<std::uint64_t> told;
  {
    SpillWriter writer(file);
    for (int i = 0; i < 300; ++i) {
      const std::string block(static_cast<std::size_t>(i % 7 == 0 ? 100000 : i), static_cast<char>('a' + i % 26));
      told.push_back(writer.append(bytesOf(block)));
      EXPECT_EQ(told.back(), want.size()) << "append " << i;
      want += block;
    }
    writer.finish();
  }
  std::string back(want.size(), '\0');
  file.read(0, back.size(), back.data());
  EXPECT_EQ(back, want);
  EXPECT_EQ(file.append("tail"), want.size());
  SpillWriter unfinished(file);
  EXPECT_EQ(unfinished.append(bytesOf("more")), want.size() + 4);
}

}  // namespace
}  // namespace morwenth
