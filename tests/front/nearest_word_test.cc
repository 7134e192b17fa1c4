#include "front/nearest_word.h"

#include <gtest/gtest.h>

#include "support/scratch.h"

namespace morwenth {
namespace {

TEST(NearestWord, EditDistance) {
  const struct {
    const char* a;
    const char* b;
    std::size_t edits;
  } cases[] = {
      {"", "", 0},
      {"", "gltf", 4},
      {"gltf", "gltf", 0},
      {"-compres", "-compress", 1},
      {"-mseh", "-mesh", 1},  // two neighbours swapped: one edit
      {"glft", "gltf", 1},
      {"-smoth", "-smooth", 1},
      {"vivd-crc", "vivid-crc", 1},
      {"ca", "abc", 3},  // the optimal string alignment form: no edit of a swapped pair
      {"-pov73", "-pov37", 1},
      {"kitten", "sitting", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.edits) << c.b << " " << c.a;
  }
}

TEST(NearestWord, TheNearestKnownWordWithinTwoEdits) {
  const struct {
    const char* word;
    const char* nearest;  // empty: none
  } cases[] = {
      {"-compres", "-compress"},
      {"-comprss", "-compress"},
      {"--hepl", "--help"},
      {"-mseh", "-mesh"},
      {"-smoth", "-smooth"},
      {"glft", "gltf"},
      {"vivd", "vivid"},
      {"-pov73", "-pov37"},
      {"-instance", "-instances"},
      {"-crx", "-crc"},  // one edit from -crc, -csc and -cac alike: the table's first
      {"-ccc", "-crc"},
      {"-ca", "-cac"},
      {"-detial", "-detail"},
      {"--verison", "--version"},
      {"gl", ""},              // two edits of four letters: more than half
      {"x", ""},               // one from "2", yet no slip of it
      {"-x", ""},              // nor of "-h" or "-v"
      {"po", ""},              // the refused "pov" is never offered
      {"-compresss.map", ""},  // looks like a file name
      {"maps/-mesh", ""},
      {"hills.mpa", ""},
      {"-frobnicate", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nearestKnownWord(c.word), c.nearest) << c.word;
}

// The remark in a whole run: the warning as before with the word after it,
// the status and the files as without it.
TEST(NearestWord, TheWarningSaysWhatWasMeant) {
  const struct {
    const char* words;
    const char* err;
  } cases[] = {
      {"gltf -compres", "warning: the word \"-compres\" means nothing here; passed over (did you mean -compress?)\n"},
      {"GLTF -Compres", "warning: the word \"-compres\" means nothing here; passed over (did you mean -compress?)\n"},
      {"gltf -frobnicate", "warning: the word \"-frobnicate\" means nothing here; passed over\n"},
  };
  for (const auto& c : cases) {
    testkit::ScratchDir dir;
    testkit::copyExample(dir, "surface-raw");
    const testkit::RunResult r = testkit::runIn(dir, c.words);
    EXPECT_EQ(r.status, 0) << c.words;
    EXPECT_EQ(r.err, c.err) << c.words;
  }
}

}  // namespace
}  // namespace morwenth
