/*
 * Checks how "sphere" lines become BlobComponent values, first one line at a time through
 * parseBlobLine, then whole files through readBlobComponents. The line tests pin the parsed
 * numbers and the bare fault text. The file tests write their input into a ScratchDir, read it
 * through a TextReader, and pin the order, the file name and line number put before that text, and
 * the memory limit to the byte.
 */
#include "blob/blob_component.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "run/blob_memory.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

TEST(BlobLine, TheFiveNumbersOfAComponent) {
  const struct {
    const char* line;
    BlobComponent component;
  } cases[] = {
      {"sphere { <-1.2763, 5.2488, 1.0819>, 0.3, 1 }", {-1.2763f, 5.2488f, 1.0819f, 0.3f, 1}},
      {"sphere{<0,0.3667,0>,0.51,1}", {0, 0.3667f, 0, 0.51f, 1}},
      {"  sphere {  < 1 , 2 , 3 > ,  4 ,  -0.5  }", {1, 2, 3, 4, -0.5f}},  // a strength below 0 takes away
      {"sphere { <1E1, 2.5D-1, &H10>, 1.5, 2 } // what follows is passed over", {10, 0.25f, 16, 1.5f, 2}},
      {"sphere { <, 2, >, 1, }", {0, 2, 0, 1, 0}},  // no digits: 0, as everywhere
  };
  // Exact equality holds because each expected value is a single too: 2.5D-1 must give 0.25 and
  // &H10 must give 16, with no tolerance.
  for (const auto& c : cases) {
    const BlobComponent got = parseBlobLine(c.line);
    EXPECT_EQ(got.x, c.component.x) << c.line;
    EXPECT_EQ(got.y, c.component.y) << c.line;
    EXPECT_EQ(got.z, c.component.z) << c.line;
    EXPECT_EQ(got.radius, c.component.radius) << c.line;
    EXPECT_EQ(got.strength, c.component.strength) << c.line;
  }
}

TEST(BlobLine, ALineThatIsNoComponentFaults) {
  const std::string form = "a component needs the form \"sphere { <x, y, z>, radius, strength }\"";
  const struct {
    const char* line;
    std::string cause;
  } cases[] = {
      {"cylinder { <0, 0, 0>, 1, 1 }", form},
      {"sphere { 0, 0, 0, 1, 1 }", form},
      {"sphere { <0, 0 0>, 1, 1 }", form},
      {"sphere { <0, 0, 0>, 1 }", form},
      {"sphere { <0, 0, 0>, 1, 1", form},
      {"sphere { <0, 0, 0>, 0, 1 }", "a component radius of 0 or below"},
      {"sphere { <0, 0, 0>, -0.3, 1 }", "a component radius of 0 or below"},
      {"sphere { <1E39, 0, 0>, 1, 1 }", "number too large for a single"},
  };
  // A line that is wrongly accepted is recorded and the loop goes on, so one run shows every bad
  // case. The cause is compared whole, with no file or line in it, as the parser sees only the
  // text.
  for (const auto& c : cases) {
    try {
      parseBlobLine(c.line);
      ADD_FAILURE() << c.line << " was taken";
    } catch (const Fault& f) {
      EXPECT_EQ(f.what(), c.cause) << c.line;
    }
  }
}

TEST(BlobFile, EveryComponentInOrderBlankLinesPassedOver) {
  ScratchDir dir;
  // The third line holds only a space and a tab and still counts as blank; the last component has
  // no line end and must not be lost.
  dir.write("output2.inc", "sphere { <1, 2, 3>, 0.45, 1 }\r\n\r\n \t\r\nsphere { <4, 5, 6>, 0.3, 2 }");
  TextReader source(dir.path() / "output2.inc");
  const std::vector<BlobComponent> got = readBlobComponents(source, kBlobMemory);
  // Stops the test here on a wrong count, since the lines below index both elements.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].x, 1);
  EXPECT_EQ(got[1].z, 6);
  EXPECT_EQ(got[1].strength, 2);
  EXPECT_FALSE(source.isOpen());

  dir.write("output5.inc", "");
  TextReader empty(dir.path() / "output5.inc");
  EXPECT_TRUE(readBlobComponents(empty, kBlobMemory).empty());
}

TEST(BlobFile, ABadLineIsNamedWithItsFileAndLine) {
  ScratchDir dir;
  dir.write("output3.inc",
            "sphere { <0, 0, 0>, 0.3, 1 }\r\nsphere { <0, 1, 0>, 0.3, 1 }\r\n\r\nsphere { <0, 2, 0> }\r\n");
  TextReader source(dir.path() / "output3.inc");
  try {
    readBlobComponents(source, kBlobMemory);
    ADD_FAILURE() << "the bad line was taken";
  } catch (const Fault& f) {
    EXPECT_TRUE(f.placed);
    EXPECT_EQ(std::string(f.what()),
              "output3.inc line 4: a component needs the form \"sphere { <x, y, z>, radius, strength }\"");
  }
}

// The list's room is checked before it grows: with room for 1024
// components taken (20480 bytes) the next growth would hold 3072 at once.
TEST(BlobFile, MoreComponentsThanTheLimitHoldsAreRefusedAtTheLineBeforeTheRoomIsTaken) {
  const auto lines = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "sphere { <" + std::to_string(i) + ", 0, 0>, 0.3, 1 }\r\n";
    return text;
  };
  ScratchDir dir;
  dir.write("output4.inc", lines(1024));
  TextReader fits(dir.path() / "output4.inc");
  // 1024 components fit because no further growth is needed. Component 1025 would need 3072 * 20 =
  // 61440 bytes, one more than this limit.
  EXPECT_EQ(readBlobComponents(fits, 61439).size(), 1024u);
  dir.write("output4.inc", lines(1025));
  TextReader over(dir.path() / "output4.inc");
  try {
    readBlobComponents(over, 61439);
    ADD_FAILURE() << "the component past the limit was taken";
  } catch (const Fault& f) {
    EXPECT_EQ(std::string(f.what()), "output4.inc line 1025: more components than 61439 bytes of memory holds");
  }
  // The file still holds 1025 lines, so one more byte of limit is the only difference from the
  // refused read.
  TextReader within(dir.path() / "output4.inc");
  EXPECT_EQ(readBlobComponents(within, 61440).size(), 1025u);
}

}  // namespace
}  // namespace morwenth
