#include "front/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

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

TEST(CommandLine, KnownWordTextsAreWordsOfTheirOwn) {
  std::vector<std::string_view> texts = knownWordTexts();
  ASSERT_FALSE(texts.empty());
  std::set<std::string_view> distinct(texts.begin(), texts.end());
  EXPECT_EQ(distinct.size(), texts.size()) << "a word twice";
  for (std::string_view text : texts) {
    EXPECT_TRUE(isKnownWord(text, false)) << text;
    EXPECT_EQ(normaliseCommandLine(text), std::string(text) + " ") << "not one lower-case word: " << text;
    EXPECT_EQ(text.find(".map"), std::string_view::npos) << text;
  }
  // Table order: the help words first, the searched-for texts last.
  EXPECT_EQ(texts.front(), "-h");
  EXPECT_LT(std::find(texts.begin(), texts.end(), "pov-crc"), std::find(texts.begin(), texts.end(), "metal"));
}

// The tags of the manual page's WORDS section, "\-" read as "-", name
// patterns such as "name.map" left out.
std::set<std::string> manualPageWords() {
  std::ifstream in(std::filesystem::path(MORWENTH_SOURCE_DIR) / "docs" / "morwenth.1");
  std::set<std::string> words;
  std::string line;
  bool inWords = false, tagNext = false;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) inWords = line == ".SH WORDS";
    if (!inWords) continue;
    if (line == ".TP") {
      tagNext = true;
      continue;
    }
    if (!tagNext) continue;
    tagNext = false;
    bool alternating = line.rfind(".BR ", 0) == 0;
    if (!alternating && line.rfind(".B ", 0) != 0) continue;
    std::string tag = line.substr(line.find(' ') + 1);
    // ".BR a ", " b": the roman ", " between two bold words.
    if (alternating) {
      for (std::size_t at = tag.find("\", \""); at != std::string::npos; at = tag.find("\", \"")) tag.replace(at, 4, " ");
    }
    std::istringstream tokens(tag);
    for (std::string token; tokens >> token;) {
      std::string word;
      for (std::size_t c = 0; c < token.size(); ++c) {
        if (token[c] != '\\' || c + 1 == token.size() || token[c + 1] != '-') word.push_back(token[c]);
      }
      words.insert(word);
    }
  }
  return words;
}

TEST(CommandLine, TheManualPageNamesEveryWordTheTableKnows) {
  std::set<std::string> table;
  for (std::string_view text : knownWordTexts()) table.emplace(text);
  std::set<std::string> manual = manualPageWords();
  ASSERT_FALSE(manual.empty());
  EXPECT_EQ(manual, table);
}

}  // namespace
}  // namespace morwenth
