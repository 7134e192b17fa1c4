#include "front/command_line.h"

#include <gtest/gtest.h>

namespace morwenth {
namespace {

TEST(CommandLine, NormalisedText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"2", "2 "},
      {"  2    a.map  ", "2 a.map "},
      {"POV-CRC X.Map", "pov-crc x.map "},
      {"a\tb", "a\tb "},  // a tab is an ordinary character
      {"ÄB", "Äb "},      // only ASCII letters change case
  };
  for (const Case& c : cases) EXPECT_EQ(normaliseCommandLine(c.in), c.out) << c.in;
  EXPECT_EQ(cutWords("2 a.map "), (std::vector<std::string>{"2", "a.map"}));
  EXPECT_TRUE(cutWords("").empty());
}

TEST(CommandLine, WordsInTheirOrder) {
  struct Case {
    const char* line;
    WordsResult result;
    const char* map;
    bool pov, radial, square, cac;
  } cases[] = {
      {"", WordsResult::allRead, "", false, false, false, false},
      {"-crc x.map vivid", WordsResult::vividNow, "x.map", false, true, false, false},
      {"vivid -crc x.map", WordsResult::vividNow, "", false, false, false, false},
      {"vivid-crc x.map", WordsResult::allRead, "x.map", false, true, false, false},
      {"vivid-crcr", WordsResult::allRead, "", false, true, false, false},
      {"pov-csc", WordsResult::allRead, "", true, false, true, false},
      {"pov-crc", WordsResult::allRead, "", true, true, false, false},
      {"pov-crcr", WordsResult::allRead, "", true, true, false, false},
      {"-csc -cac", WordsResult::allRead, "", false, false, true, true},
      {"POV", WordsResult::refusedPov, "", false, false, false, false},
      {"pov2", WordsResult::allRead, "", false, false, false, false},
      {"a.map b.map 2", WordsResult::allRead, "b.map", true, false, false, false},
      {"x.map -v", WordsResult::version, "x.map", false, false, false, false},
      {"-v -h", WordsResult::version, "", false, false, false, false},
      {"-h -v", WordsResult::help, "", false, false, false, false},
      {"2 pov", WordsResult::refusedPov, "", true, false, false, false},
      {"-crc.map", WordsResult::allRead, "-crc.map", false, false, false, false},
      {"--help -v", WordsResult::help, "", false, false, false, false},
      {"x.map --version", WordsResult::version, "x.map", false, false, false, false},
  };
  for (const Case& c : cases) {
    RunOptions options;
    EXPECT_EQ(parseCommandLine(options, c.line), c.result) << c.line;
    EXPECT_EQ(options.mapFileName, c.map) << c.line;
    EXPECT_EQ(options.povTarget, c.pov) << c.line;
    EXPECT_EQ(options.radialColouring, c.radial) << c.line;
    EXPECT_EQ(options.squareColouring, c.square) << c.line;
    EXPECT_EQ(options.cacColouring, c.cac) << c.line;
  }
}

TEST(CommandLine, DetailTakesTheCountAfterIt) {
  const struct {
    const char* line;
    WordsResult result;
    int detail;
    bool pov;
  } cases[] = {
      {"gltf -detail 12", WordsResult::allRead, 12, false},
      {"-detail 2 gltf", WordsResult::allRead, 2, false},  // the count is no target word
      {"-detail 1 -detail 64", WordsResult::allRead, 64, false},
      {"-detail 8 2", WordsResult::allRead, 8, true},
      {"gltf -detail", WordsResult::badDetail, 0, false},
      {"-detail 0", WordsResult::badDetail, 0, false},
      {"-detail 65", WordsResult::badDetail, 0, false},
      {"-detail x.map", WordsResult::badDetail, 0, false},
      {"-detail -8", WordsResult::badDetail, 0, false},
      {"-detail 008", WordsResult::badDetail, 0, false},
  };
  for (const auto& c : cases) {
    RunOptions options;
    EXPECT_EQ(parseCommandLine(options, c.line), c.result) << c.line;
    if (c.result == WordsResult::allRead) {
      EXPECT_EQ(options.blobDetail, c.detail) << c.line;
    }
    EXPECT_EQ(options.povTarget, c.pov) << c.line;
  }
  EXPECT_EQ(optionWords("-detail 2 gltf 2 "), (std::vector<std::string>{"-detail", "gltf", "2"}));
}

TEST(CommandLine, KnownWordsAndThoseThatCountByHoldingAText) {
  struct Case {
    const char* word;
    bool withoutMap, withMap;
  } cases[] = {
      {"2", true, true},
      {"--help", true, true},
      {"-mesh", true, true},
      {"-smooth", true, true},
      {"x.map", true, true},
      {"heavymetal", true, true},
      {"a-crcrb", true, true},
      {"-pov73", false, true},   // holds "pov", looked for only with a map
      {"myvivid", false, true},  // the same for "vivid"
      {"-crx", false, false},
      {"-H", false, false},      // words arrive lower-cased
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isKnownWord(c.word, false), c.withoutMap) << c.word;
    EXPECT_EQ(isKnownWord(c.word, true), c.withMap) << c.word;
  }
}

TEST(CommandLine, TheFirstWordOfEachColouringIsKept) {
  RunOptions options;
  parseCommandLine(options, "vivid-crcr -crc pov-csc -csc -cac x.map");
  EXPECT_EQ(options.radialWord, "vivid-crcr");
  EXPECT_EQ(options.squareWord, "pov-csc");
  EXPECT_EQ(options.cacWord, "-cac");
}

TEST(CommandLine, WordsThatSetNothingStillCountInTheText) {
  RunOptions options;
  parseCommandLine(options, "Metal  2");
  EXPECT_EQ(options.commandText, "metal 2 ");
  EXPECT_TRUE(options.povTarget);
}

}  // namespace
}  // namespace morwenth
