#include "front/command_line.h"

#include <algorithm>
#include <string_view>

#include "base/version.h"
#include "text/number_text.h"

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
  vivid,
  mapName,
  radial,
  square,
  cac,
  metal,
  reversed,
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
  compress,
  detail,  // its count, the next word, is read with it
};

// How a rule's text is matched against a word.
enum class Match {
  equals,
  contains,
  containsWithMap,  // holds the text, which is looked for only when a map is named
};

// Where the long help lists a word: the groups it shows after the
// traditional screen, in this order. `screen` words are on that screen
// already; `unlisted` entries are no words of their own (texts a search
// finds inside other words).
enum class HelpGroup { screen, targets, colouring, shapes, information, unlisted };

struct WordRule {
  std::string_view text;
  Match match;
  WordEffect effect;
  HelpGroup group;
  std::string_view help;  // one line of the long help; empty when unlisted
};

// Every word the system knows, in the order the words are tested; a new
// word is one line here, and the long help and the word list follow it. A
// word may meet several rules (a name holding ".map" and "vivid"); the first
// one that ends the reading stops it.
constexpr WordRule kWordRules[] = {
    {"-h", Match::equals, WordEffect::help, HelpGroup::screen, ""},
    {"--help", Match::equals, WordEffect::help, HelpGroup::information, "this help (as -h)"},
    {"vivid", Match::equals, WordEffect::vivid, HelpGroup::screen, ""},
    {".map", Match::contains, WordEffect::mapName, HelpGroup::unlisted, ""},
    {"-crc", Match::equals, WordEffect::radial, HelpGroup::screen, ""},
    {"-csc", Match::equals, WordEffect::square, HelpGroup::screen, ""},
    {"-cac", Match::equals, WordEffect::cac, HelpGroup::colouring,
     "ViVid triangle data: by the sum of the distances along the axes"},
    {"-v", Match::equals, WordEffect::version, HelpGroup::screen, ""},
    {"--version", Match::equals, WordEffect::version, HelpGroup::information, "the version (as -v)"},
    {"vivid-crc", Match::equals, WordEffect::radial, HelpGroup::colouring, "radial colouring, as -crc"},
    {"vivid-crcr", Match::equals, WordEffect::radial, HelpGroup::colouring,
     "radial colouring, L-system colours reversed"},
    {"pov-crc", Match::equals, WordEffect::radialPov, HelpGroup::targets, "POV-Ray scene, radial colouring"},
    {"pov-crcr", Match::equals, WordEffect::radialPov, HelpGroup::targets,
     "POV-Ray scene, radial colouring reversed"},
    {"pov-csc", Match::equals, WordEffect::squarePov, HelpGroup::targets, "POV-Ray scene, square colouring"},
    {"pov", Match::equals, WordEffect::refusedPov, HelpGroup::targets,
     "refused: say 2 (or pov-crc, pov-crcr, pov-csc)"},
    {"2", Match::equals, WordEffect::pov, HelpGroup::screen, ""},
    {"-pov37", Match::equals, WordEffect::pov37, HelpGroup::shapes,
     "POV-Ray files that POV-Ray 3.7 reads without switches"},
    {"-mesh", Match::equals, WordEffect::mesh, HelpGroup::shapes,
     "POV-Ray: the data file's triangles as one mesh"},
    {"-smooth", Match::equals, WordEffect::smooth, HelpGroup::shapes,
     "data-file triangles smoothly shaded (mesh and ViVid patches)"},
    {"gltf", Match::equals, WordEffect::gltf, HelpGroup::targets,
     "a glTF 2.0 file (base.glb) for Blender, three.js and the like"},
    {"-instances", Match::equals, WordEffect::instances, HelpGroup::shapes,
     "glTF: an L-system's branches as instances of one cylinder"},
    {"-compress", Match::equals, WordEffect::compress, HelpGroup::shapes,
     "glTF: a small file (meshopt), for three.js, not for Blender"},
    {"-detail", Match::equals, WordEffect::detail, HelpGroup::shapes,
     "-detail N: glTF blobs found with N grid cells per radius"},
    // Texts the roads look for anywhere in the command line.
    {"-crcr", Match::contains, WordEffect::reversed, HelpGroup::colouring,
     "anywhere: the L-system's radial colours from the map's end"},
    {"metal", Match::contains, WordEffect::metal, HelpGroup::colouring,
     "anywhere: a metal surface (triangle data without a map, mesh)"},
    {"vivid", Match::containsWithMap, WordEffect::none, HelpGroup::unlisted, ""},
    {"pov", Match::containsWithMap, WordEffect::none, HelpGroup::unlisted, ""},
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

bool takesCount(std::string_view word) {
  for (const WordRule& rule : kWordRules) {
    if (rule.effect == WordEffect::detail && matches(rule, word, false)) return true;
  }
  return false;
}

WordsResult testWord(RunOptions& options, std::string_view word) {
  for (const WordRule& rule : kWordRules) {
    if (rule.match == Match::containsWithMap || !matches(rule, word, false)) continue;
    switch (rule.effect) {
      case WordEffect::none:
        break;
      case WordEffect::help:
        return WordsResult::help;
      case WordEffect::vivid:
        options.vividTarget = true;
        break;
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
      case WordEffect::metal:
        setColouring(options.metal, options.metalWord, word);
        break;
      case WordEffect::reversed:
        options.reversedColours = true;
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
      case WordEffect::compress:
        options.compress = true;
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
  // Every word is read, so that no word is lost by its place; the first
  // one that ends the run decides how. "-detail" reads its count, the next
  // word, with it.
  WordsResult first = WordsResult::allRead;
  const std::vector<std::string> words = cutWords(options.commandText);
  for (std::size_t i = 0; i < words.size(); ++i) {
    WordsResult result = testWord(options, words[i]);
    if (result == WordsResult::allRead && takesCount(words[i])) {
      if (i + 1 == words.size() || !readDetail(words[i + 1], options.blobDetail)) {
        result = WordsResult::badDetail;
      } else {
        ++i;
      }
    }
    if (first == WordsResult::allRead) first = result;
  }
  return first;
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

std::vector<std::string_view> knownWordTexts() {
  std::vector<std::string_view> words;
  for (const WordRule& rule : kWordRules) {
    if (rule.group != HelpGroup::unlisted) words.push_back(rule.text);
  }
  return words;
}

namespace {

constexpr std::size_t kWordColumn = 16;  // where the descriptions start

void helpLine(Console& console, std::string_view name, std::string_view text) {
  std::string line = "    " + std::string(name);
  line.append(line.size() < kWordColumn ? kWordColumn - line.size() : 2, ' ');
  console.line(line + std::string(text));
}

// The words the traditional screen leaves out, by group, from the table.
void showMoreWords(Console& console) {
  constexpr struct {
    HelpGroup group;
    std::string_view title;
  } kGroups[] = {
      {HelpGroup::targets, "targets and roads"},
      {HelpGroup::colouring, "colouring"},
      {HelpGroup::shapes, "shapes and language"},
      {HelpGroup::information, "information"},
  };
  console.line("  More words, in any order:");
  for (const auto& g : kGroups) {
    console.line("  " + std::string(g.title));
    for (const WordRule& rule : kWordRules) {
      if (rule.group == g.group) helpLine(console, rule.text, rule.help);
    }
  }
  console.line("  environment");
  helpLine(console, "MORWENTH_THREADS=N", "workers for the big conversions (default: every core)");
  helpLine(console, "NO_COLOR", "set to anything: no colours");
  helpLine(console, "TERM=dumb", "no colours either");
  console.line();
  console.line("  Every word, file and message: man morwenth");
  console.line();
}

}  // namespace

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
  showMoreWords(console);
  console.colour(15);
}

void showVersion(Console& console) {
  console.line(std::string("MorWenth version ") + kVersion);
}

}  // namespace morwenth
