#include "front/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "text/number_text.h"

namespace morwenth {
namespace {

TEST(CommandLine, NormalisedText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},          {"   ", ""}, {"2", "2 "}, {"  2    a.map  ", "2 a.map "}, {"POV-CRC X.Map", "pov-crc x.map "},
      {"a\tb", "a\tb "},  // a tab is an ordinary character
      {"ÄB", "Äb "},      // only ASCII letters change case
  };
  for (const Case& c : cases) EXPECT_EQ(normaliseCommandLine(c.in), c.out) << c.in;
  EXPECT_EQ(cutWords("2 a.map "), (std::vector<std::string>{"2", "a.map"}));
  EXPECT_TRUE(cutWords("").empty());
}

// Every word is read wherever it stands; the first word that ends the run
// decides how it ends.
TEST(CommandLine, EveryWordIsReadInAnyOrder) {
  struct Case {
    const char* line;
    WordsResult result;
    const char* map;
    bool pov, vivid, radial, square, cac;
  } cases[] = {
      {"", WordsResult::allRead, "", false, false, false, false, false},
      {"-crc x.map vivid", WordsResult::allRead, "x.map", false, true, true, false, false},
      {"vivid -crc x.map", WordsResult::allRead, "x.map", false, true, true, false, false},
      // "vivid" is looked for inside any word once a map is named.
      {"vivid-crc x.map", WordsResult::allRead, "x.map", false, true, true, false, false},
      {"vivid-crcr", WordsResult::allRead, "", false, false, true, false, false},
      {"pov-csc", WordsResult::allRead, "", true, false, false, true, false},
      {"pov-crc", WordsResult::allRead, "", true, false, true, false, false},
      {"pov-crcr", WordsResult::allRead, "", true, false, true, false, false},
      {"-csc -cac", WordsResult::allRead, "", false, false, false, true, true},
      {"POV", WordsResult::refusedPov, "", false, false, false, false, false},
      {"pov2", WordsResult::allRead, "", false, false, false, false, false},
      {"a.map b.map 2", WordsResult::allRead, "b.map", true, false, false, false, false},
      {"x.map -v", WordsResult::version, "x.map", false, false, false, false, false},
      {"-v -h", WordsResult::version, "", false, false, false, false, false},
      {"-h -v", WordsResult::help, "", false, false, false, false, false},
      {"2 pov", WordsResult::refusedPov, "", true, false, false, false, false},
      {"pov 2", WordsResult::refusedPov, "", true, false, false, false, false},
      {"vivid -h", WordsResult::help, "", false, true, false, false, false},
      {"-crc.map", WordsResult::allRead, "-crc.map", false, false, false, false, false},
      {"--help -v", WordsResult::help, "", false, false, false, false, false},
      {"x.map --version", WordsResult::version, "x.map", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    RunOptions options;
    EXPECT_EQ(parseCommandLine(options, c.line), c.result) << c.line;
    EXPECT_EQ(options.mapFileName, c.map) << c.line;
    EXPECT_EQ(options.target == Target::pov, c.pov) << c.line;
    EXPECT_EQ(options.target == Target::vivid, c.vivid) << c.line;
    EXPECT_EQ(options.radialColouring, c.radial) << c.line;
    EXPECT_EQ(options.squareColouring, c.square) << c.line;
    EXPECT_EQ(options.cacColouring, c.cac) << c.line;
  }
}

// The map is opened by the word as typed; the lower-cased word is what the
// files and the messages name.
TEST(CommandLine, TheMapIsKeptAsTyped) {
  const struct {
    const char* line;
    const char* map;
    const char* path;
  } cases[] = {
      {"-crc ../Maps/Leaves.map GLTF", "../maps/leaves.map", "../Maps/Leaves.map"},
      {"  Hills.MAP   2 ", "hills.map", "Hills.MAP"},
      {"A.map b.MAP vivid", "b.map", "b.MAP"},  // the last one
      {"2", "", ""},
  };
  for (const auto& c : cases) {
    RunOptions options;
    EXPECT_EQ(parseCommandLine(options, c.line), WordsResult::allRead) << c.line;
    EXPECT_EQ(options.mapFileName, c.map) << c.line;
    EXPECT_EQ(options.mapPath, c.path) << c.line;
  }
  EXPECT_EQ(normaliseBlanks("  A  b.MAP "), "A b.MAP ");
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
    EXPECT_EQ(options.target == Target::pov, c.pov) << c.line;
  }
  EXPECT_EQ(optionWords("-detail 2 gltf 2 "), (std::vector<std::string>{"-detail", "gltf", "2"}));
}

// "-c" takes the next word as a directory, as typed and whatever it holds,
// each one relative to the one before (an absolute one starts again); no
// search looks into it, and neither it nor "-q" reaches the command text
// the files quote.
TEST(CommandLine, TheDirectoryIsTheNextWordAsTyped) {
  const struct {
    const char* line;
    WordsResult result;
    const char* directory;
    const char* text;  // commandText
    Target target;
  } cases[] = {
      {"-C Work/Run1 2", WordsResult::allRead, "Work/Run1", "2 ", Target::pov},
      {"2  -c   ../Maps", WordsResult::allRead, "../Maps", "2 ", Target::pov},
      {"-C a -C B vivid", WordsResult::allRead, "a/B", "vivid ", Target::vivid},
      {"-C a -C /srv/b gltf", WordsResult::allRead, "/srv/b", "gltf ", Target::gltf},
      {"-C Vivid-Run x.map 2", WordsResult::allRead, "Vivid-Run", "x.map 2 ", Target::pov},
      {"-C povs x.map", WordsResult::allRead, "povs", "x.map ", Target::none},
      {"-C -h 2", WordsResult::allRead, "-h", "2 ", Target::pov},  // the next word, whatever it is
      {"-detail 3 -C 4 gltf", WordsResult::allRead, "4", "-detail 3 gltf ", Target::gltf},
      {"-q 2 -Q", WordsResult::allRead, "", "2 ", Target::pov},
      {"-C", WordsResult::dirMissing, "", "", Target::none},
      {"2 -q -c", WordsResult::dirMissing, "", "2 ", Target::pov},
      {"-c x -h", WordsResult::help, "x", "-h ", Target::none},
  };
  for (const auto& c : cases) {
    RunOptions options;
    EXPECT_EQ(parseCommandLine(options, c.line), c.result) << c.line;
    EXPECT_EQ(options.directory, std::filesystem::path(c.directory)) << c.line;
    EXPECT_EQ(options.commandText, c.text) << c.line;
    EXPECT_EQ(options.target, c.target) << c.line;
  }
  RunOptions options;
  parseCommandLine(options, "-C Metal.map-dir -q 2");
  EXPECT_FALSE(options.metal);
  EXPECT_EQ(options.mapFileName, "");
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(optionWords(options.commandText), std::vector<std::string>{"2"});
}

TEST(CommandLine, KnownWordsAndThoseThatCountByHoldingAText) {
  struct Case {
    const char* word;
    bool withoutMap, withMap;
  } cases[] = {
      {"2", true, true},           {"--help", true, true},      {"-mesh", true, true},
      {"-smooth", true, true},     {"x.map", true, true},       {"heavymetal", true, true},
      {"a-crcrb", true, true},     {"-pov73", false, true},      // holds "pov", looked for only with a map
      {"myvivid", false, true},                                  // the same for "vivid"
      {"metal.map", true, true},   {"dir/metal", false, false},  // a file's name only as a map
      {"dir/vivid", false, false}, {"-crx", false, false},      {"-H", false, false},  // words arrive lower-cased
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isKnownWord(c.word, false), c.withoutMap) << c.word;
    EXPECT_EQ(isKnownWord(c.word, true), c.withMap) << c.word;
  }
}

// Two radial words and two square ones stand in the line, and the earlier of each is kept:
// "vivid-crcr" before "-crc", "pov-csc" before "-csc".
TEST(CommandLine, TheFirstWordOfEachColouringIsKept) {
  RunOptions options;
  parseCommandLine(options, "vivid-crcr -crc pov-csc -csc -cac x.map");
  EXPECT_EQ(options.radialWord, "vivid-crcr");
  EXPECT_EQ(options.squareWord, "pov-csc");
  EXPECT_EQ(options.cacWord, "-cac");
  EXPECT_FALSE(options.metal);
  EXPECT_EQ(options.metalWord, "");
}

// "metal" counts inside any word but a file's name, "-crcr" inside any word
// at all; a warning names the first word that holds "metal".
TEST(CommandLine, MetalAndReversedColoursAreTextsInAnyWord) {
  struct Case {
    const char* line;
    const char* metalWord;  // empty: no metal
    bool reversed;
  } cases[] = {
      {"Metal  2", "metal", false},  // lower-cased first
      {"vivid heavymetal metal", "heavymetal", false},
      {"-crc metal.map vivid", "", false},
      {"2 -mesh ../metal/x.map", "", false},
      {"vivid dir/metal", "", false},
      {"-detail 3 gltf metals", "metals", false},
      {"2 meta l -crc", "", false},
      {"vivid-crcr x.map", "", true},
      {"pov-crcr x.map", "", true},
      {"-crc x-crcr.map vivid metal", "metal", true},
  };
  for (const Case& c : cases) {
    RunOptions options;
    parseCommandLine(options, c.line);
    EXPECT_EQ(options.metal, *c.metalWord != '\0') << c.line;
    EXPECT_EQ(options.metalWord, c.metalWord) << c.line;
    EXPECT_EQ(options.reversedColours, c.reversed) << c.line;
  }
  RunOptions options;
  parseCommandLine(options, "Metal  2");
  EXPECT_EQ(options.commandText, "metal 2 ");
  EXPECT_EQ(options.target, Target::pov);
}

TEST(CommandLine, KnownWordTextsAreWordsOfTheirOwn) {
  std::vector<std::string_view> texts = knownWordTexts();
  // Ends the test here if the table is empty, since front() below needs an element.
  ASSERT_FALSE(texts.empty());
  std::set<std::string_view> distinct(texts.begin(), texts.end());
  EXPECT_EQ(distinct.size(), texts.size()) << "a word twice";
  for (std::string_view text : texts) {
    EXPECT_TRUE(isKnownWord(text, false)) << text;
    // Normalising may add only the closing space. A capital letter or a space at the front would
    // change the text in some other way.
    EXPECT_EQ(normaliseCommandLine(text), std::string(text) + " ") << "not one lower-case word: " << text;
    EXPECT_EQ(text.find(".map"), std::string_view::npos) << text;
  }
  // Table order: the help words first, the searched-for texts last.
  EXPECT_EQ(texts.front(), "-h");
  // If "pov-crc" were gone, its search would give end(), which is less than no position, and the
  // check would fail.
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
    // ".BI word " N"": a word with its argument in italics.
    const bool withArgument = line.rfind(".BI ", 0) == 0;
    if (!alternating && !withArgument && line.rfind(".B ", 0) != 0) continue;
    std::string tag = line.substr(line.find(' ') + 1);
    if (withArgument) tag = tag.substr(0, tag.find(' '));
    // ".BR a ", " b": the roman ", " between two bold words.
    if (alternating) {
      for (std::size_t at = tag.find("\", \""); at != std::string::npos; at = tag.find("\", \""))
        tag.replace(at, 4, " ");
    }
    std::istringstream tokens(tag);
    for (std::string token; tokens >> token;) {
      std::string word;
      for (std::size_t c = 0; c < token.size(); ++c) {
        if (token[c] != '\\' || c + 1 == token.size() || token[c + 1] != '-') word.push_back(token[c]);
      }
      // The line is lower-cased, so the page may spell a word as users
      // know it from other tools ("-C").
      words.insert(lower(word));
    }
  }
  return words;
}

TEST(CommandLine, TheManualPageNamesEveryWordTheTableKnows) {
  std::set<std::string> table;
  for (std::string_view text : knownWordTexts()) table.emplace(text);
  std::set<std::string> manual = manualPageWords();
  // Tells an unreadable page or a renamed heading apart from a page that merely lacks some words.
  ASSERT_FALSE(manual.empty());
  // Set equality works both ways: a table word missing from the page fails, and so does a word the
  // page still names after the table dropped it.
  EXPECT_EQ(manual, table);
}

// The words a user may type, straight from the word table (the refused
// "pov" among them), but no search text that is no word of its own.
TEST(CommandLine, TheKnownWordsAreTheTablesWordsInItsOrder) {
  const std::vector<std::string_view> words = knownWordTexts();
  const std::vector<std::string_view> expected = {
      "-h",         "--help",     "vivid",     "-crc",    "-csc",    "-cac", "-v",     "--version", "vivid-crc",
      "vivid-crcr", "pov-crc",    "pov-crcr",  "pov-csc", "pov",     "2",    "-pov37", "-mesh",     "-smooth",
      "gltf",       "-instances", "-compress", "-html",   "-detail", "-c",   "-q",     "-crcr",     "metal"};
  EXPECT_EQ(words, expected);
  for (std::string_view word : words) EXPECT_TRUE(isKnownWord(word, false)) << word;
}

// Blank lines are kept as empty strings, so an index into the result is a row of the help; the
// test below relies on that for the first 14 rows.
std::vector<std::string> helpLines() {
  Console console = Console::transcript();
  showHelp(console);
  std::vector<std::string> lines;
  std::istringstream text(console.out());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// Walks the word table through the help: each word on the traditional
// screen or on a line of its own, none twice, nothing past 80 columns.
TEST(CommandLine, TheHelpShowsEveryWordOfTheTable) {
  const std::vector<std::string> lines = helpLines();
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  auto onLineOfItsOwn = [&](std::string_view word) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.starts_with("    " + std::string(word) + " "); });
  };
  auto onTheScreen = [&](std::string_view word) {
    return std::any_of(lines.begin(), lines.begin() + 14, [&](const std::string& line) {
      return line.find("[" + std::string(word) + "]") != std::string::npos ||
             line.find("[" + std::string(word) + " x.map]") != std::string::npos;
    });
  };
  for (std::string_view word : knownWordTexts()) {
    const long own = onLineOfItsOwn(word);
    EXPECT_EQ(own + (onTheScreen(word) ? 1 : 0), 1) << word;
    if (own == 1) {
      const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.starts_with("    " + std::string(word) + " ");
      });
      EXPECT_GT(line->size(), 16u) << word << ": a line without its description";
    }
  }
  for (std::string_view text : {"MORWENTH_THREADS", "NO_COLOR", "TERM=dumb", "man morwenth"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    })) << text;
  }
}

}  // namespace
}  // namespace morwenth
