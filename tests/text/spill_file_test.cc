#include "text/spill_file.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// Room reserved between appends and filled later, on several threads at
// once, reads back in place, and the appends after it start past it.
TEST(SpillFile, ReservedRoomIsFilledInPlaceBesideTheAppends) {
  ScratchDir dir;
  SpillFile spill(dir.path(), "hills.pov");
  EXPECT_EQ(spill.append("head"), 0u);
  const std::uint64_t room = spill.reserve(4 * 1000);
  EXPECT_EQ(room, 4u);
  EXPECT_EQ(spill.append("tail"), 4u + 4000u);
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&spill, room, t] {
      // Each thread every fourth block of ten, backwards.
      for (int block = 99 - t; block >= 0; block -= 4)
        spill.writeAt(room + static_cast<std::uint64_t>(block) * 40,
                      std::string(40, static_cast<char>('a' + block % 26)));
    });
  }
  for (std::thread& w : writers) w.join();
  std::string back(4 + 4000 + 4, '\0');
  spill.read(0, back.size(), back.data());
  EXPECT_EQ(back.substr(0, 4), "head");
  for (int block = 0; block < 100; ++block)
    EXPECT_EQ(back.substr(4 + static_cast<std::size_t>(block) * 40, 40),
              std::string(40, static_cast<char>('a' + block % 26)));
  EXPECT_EQ(back.substr(4004), "tail");
}

}  // namespace
}  // namespace morwenth
