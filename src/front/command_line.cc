#include "front/command_line.h"

#include <string_view>

#include "common/number_text.h"

namespace morwenth {

std::string normaliseCommandLine(std::string_view text) {
  std::string lowered = lower(text);
  lowered.push_back(' ');
  std::string result;
  result.reserve(lowered.size());
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    char c = lowered[i];
    if (c == ' ' && (i == 0 || lowered[i - 1] == ' ')) continue;
    result.push_back(c);
  }
  return result;
}

std::vector<std::string> cutWords(std::string_view commandText) {
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < commandText.size()) {
    std::size_t q = commandText.find(' ', p);
    if (q == std::string_view::npos) q = commandText.size();
    words.emplace_back(commandText.substr(p, q - p));
    p = q + 1;
  }
  return words;
}

namespace {

// What a word does once a rule takes it.
enum class WordEffect {
  none,       // known, sets nothing: it counts through a search of the text or a later road
  help,
  vividNow,
  mapName,
  radial,
  square,
  cac,
  version,
  radialPov,
  squarePov,
  refusedPov,
  pov,
  pov37,
  mesh,
  smooth,
  gltf,
  instances,
  detail,  // its count, the next word, is read with it
};

// How a rule's text is matched against a word.
enum class Match {
  equals,
  contains,
  containsWithMap,  // holds the text, which is looked for only when a map is named
};

struct WordRule {
  std::string_view text;
  Match match;
  WordEffect effect;
};

// Every word the system knows, in the order the words are tested; a new
// word is one line here. A word may meet several rules (a name holding
// ".map" and "vivid"); the first one that ends the reading stops it.
constexpr WordRule kWordRules[] = {
    {"-h", Match::equals, WordEffect::help},
    {"--help", Match::equals, WordEffect::help},
    {"vivid", Match::equals, WordEffect::vividNow},
    {".map", Match::contains, WordEffect::mapName},
    {"-crc", Match::equals, WordEffect::radial},
    {"-csc", Match::equals, WordEffect::square},
    {"-cac", Match::equals, WordEffect::cac},
    {"-v", Match::equals, WordEffect::version},
    {"--version", Match::equals, WordEffect::version},
    {"vivid-crc", Match::equals, WordEffect::radial},
    {"vivid-crcr", Match::equals, WordEffect::radial},
    {"pov-crc", Match::equals, WordEffect::radialPov},
    {"pov-crcr", Match::equals, WordEffect::radialPov},
    {"pov-csc", Match::equals, WordEffect::squarePov},
    {"pov", Match::equals, WordEffect::refusedPov},
    {"2", Match::equals, WordEffect::pov},
    {"-pov37", Match::equals, WordEffect::pov37},
    {"-mesh", Match::equals, WordEffect::mesh},
    {"-smooth", Match::equals, WordEffect::smooth},
    {"gltf", Match::equals, WordEffect::gltf},
    {"-instances", Match::equals, WordEffect::instances},
    {"-detail", Match::equals, WordEffect::detail},
    // Texts the roads look for anywhere in the command line.
    {"-crcr", Match::contains, WordEffect::none},
    {"metal", Match::contains, WordEffect::none},
    {"vivid", Match::containsWithMap, WordEffect::none},
    {"pov", Match::containsWithMap, WordEffect::none},
};

bool matches(const WordRule& rule, std::string_view word, bool mapNamed) {
  switch (rule.match) {
    case Match::equals:
      return word == rule.text;
    case Match::contains:
      return word.find(rule.text) != std::string_view::npos;
    case Match::containsWithMap:
      return mapNamed && word.find(rule.text) != std::string_view::npos;
  }
  return false;
}

// The word whose count is the next word.
bool takesCount(std::string_view word) { return word == "-detail"; }

// A count of cells per radius: digits only, 1 to kMostBlobDetail.
bool readDetail(std::string_view word, int& detail) {
  if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const int value = std::stoi(std::string(word));
  if (value < 1 || value > kMostBlobDetail) return false;
  detail = value;
  return true;
}

void setColouring(bool& flag, std::string& firstWord, std::string_view word) {
  flag = true;
  if (firstWord.empty()) firstWord = std::string(word);
}

}  // namespace

WordsResult testWord(RunOptions& options, std::string_view word) {
  for (const WordRule& rule : kWordRules) {
    if (rule.match == Match::containsWithMap || !matches(rule, word, false)) continue;
    switch (rule.effect) {
      case WordEffect::none:
        break;
      case WordEffect::help:
        return WordsResult::help;
      case WordEffect::vividNow:
        return WordsResult::vividNow;
      case WordEffect::mapName:
        options.mapFileName = std::string(word);
        break;
      case WordEffect::radial:
        setColouring(options.radialColouring, options.radialWord, word);
        break;
      case WordEffect::square:
        setColouring(options.squareColouring, options.squareWord, word);
        break;
      case WordEffect::cac:
        setColouring(options.cacColouring, options.cacWord, word);
        break;
      case WordEffect::version:
        return WordsResult::version;
      case WordEffect::radialPov:
        setColouring(options.radialColouring, options.radialWord, word);
        options.povTarget = true;
        break;
      case WordEffect::squarePov:
        setColouring(options.squareColouring, options.squareWord, word);
        options.povTarget = true;
        break;
      case WordEffect::refusedPov:
        return WordsResult::refusedPov;
      case WordEffect::pov:
        options.povTarget = true;
        break;
      case WordEffect::pov37:
        options.pov37 = true;
        break;
      case WordEffect::mesh:
        options.mesh = true;
        break;
      case WordEffect::smooth:
        options.smooth = true;
        break;
      case WordEffect::gltf:
        options.gltf = true;
        break;
      case WordEffect::instances:
        options.instances = true;
        break;
      case WordEffect::detail:
        break;
    }
  }
  return WordsResult::allRead;
}

bool isKnownWord(std::string_view word, bool mapNamed) {
  for (const WordRule& rule : kWordRules) {
    if (matches(rule, word, mapNamed)) return true;
  }
  return false;
}

WordsResult parseCommandLine(RunOptions& options, std::string_view text) {
  options.commandText = normaliseCommandLine(text);
  const std::vector<std::string> words = cutWords(options.commandText);
  for (std::size_t i = 0; i < words.size(); ++i) {
    WordsResult result = testWord(options, words[i]);
    if (result != WordsResult::allRead) return result;
    if (takesCount(words[i])) {
      if (i + 1 == words.size() || !readDetail(words[i + 1], options.blobDetail)) return WordsResult::badDetail;
      ++i;
    }
  }
  return WordsResult::allRead;
}

std::vector<std::string> optionWords(std::string_view commandText) {
  std::vector<std::string> words = cutWords(commandText);
  std::vector<std::string> own;
  for (std::size_t i = 0; i < words.size(); ++i) {
    own.push_back(words[i]);
    if (takesCount(words[i])) ++i;
  }
  return own;
}

void showHelp(Console& console) {
  console.colour(14);
  console.line();
  console.line();
  console.line();
  console.line("  I know a few command-line parameters :");
  console.line();
  console.line("  [2]       :creates the scene file compatible with POVRAY v2.0");
  console.line("  [vivid]   :creates the scene file compatible with ViVid v2.0,");
  console.line("  [x.map]   :creates the scene file compatible with ViVid v2.0 OR");
  console.line("             PovRay v2.1 using x.map as color-height map; ");
  console.line("             use [-crc x.map] or [-csc x.map] for central_radial_coloring or");
  console.line("             central_square_coloring.");
  console.line("  [-h]      :to get 'on screen' help.");
  console.line("  [-v]      :will print the version number of MorWenth to the screen");
  console.line();
  console.colour(15);
}

void showVersion(Console& console) {
  console.clear();
  console.line("MorWenth version 3.0");
}

}  // namespace morwenth
