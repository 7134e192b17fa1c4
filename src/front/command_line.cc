#include "front/command_line.h"

#include <string_view>

#include "base/version.h"
#include "text/number_text.h"

namespace morwenth {

std::string normaliseBlanks(std::string_view text) {
  std::string spaced(text);
  spaced.push_back(' ');
  std::string result;
  result.reserve(spaced.size());
  for (std::size_t i = 0; i < spaced.size(); ++i) {
    char c = spaced[i];
    if (c == ' ' && (i == 0 || spaced[i - 1] == ' ')) continue;
    result.push_back(c);
  }
  return result;
}

std::string normaliseCommandLine(std::string_view text) { return normaliseBlanks(lower(text)); }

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

bool namesFile(std::string_view word) {
  return word.find(".map") != std::string_view::npos || word.find('/') != std::string_view::npos;
}

namespace {

bool matches(const WordRow& row, std::string_view word, bool mapNamed) {
  const bool holds = word.find(row.text) != std::string_view::npos;
  switch (row.match) {
    case Match::equals:
      return word == row.text;
    case Match::contains:
      return holds;
    case Match::containsInWord:
      return holds && !namesFile(word);
    case Match::containsWithMap:
      return mapNamed && holds && !namesFile(word);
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

// What the row sets in the options, from the word and the word as typed;
// the count is read by the caller, which has the next word.
void apply(const WordRow& row, RunOptions& options, std::string_view word, std::string_view typed) {
  if (row.flag != nullptr) {
    options.*row.flag = true;
    if (row.firstWord != nullptr && (options.*row.firstWord).empty()) options.*row.firstWord = std::string(word);
  }
  if (row.name != nullptr) options.*row.name = std::string(word);
  if (row.typed != nullptr) options.*row.typed = std::string(typed);
}

// The targets the words asked for, each noted by the first row of a word
// that asked for it in the line's order.
struct TargetsAsked {
  const WordRow* named[4] = {};  // a word that is the target ("2")
  const WordRow* own[4] = {};    // a word of the target's own: named, or one of its colourings ("vivid-crc")
  bool chosen[4] = {};           // asked for by a row that chooses it

  void note(const WordRow& row) {
    if (row.ask == TargetAsk::none) return;
    const auto t = static_cast<std::size_t>(row.target);
    if (row.ask != TargetAsk::colours) chosen[t] = true;
    if (row.ask == TargetAsk::names && named[t] == nullptr) named[t] = &row;
    if (row.ask != TargetAsk::found && own[t] == nullptr) own[t] = &row;
  }
  bool has(Target t) const { return chosen[static_cast<std::size_t>(t)]; }
  const WordRow* namer(Target t) const { return named[static_cast<std::size_t>(t)]; }
  const WordRow* ownWord(Target t) const { return own[static_cast<std::size_t>(t)]; }
};

void clash(RunOptions& options, std::string_view first, std::string_view second) {
  options.clashingWords[0] = std::string(first);
  options.clashingWords[1] = std::string(second);
}

// The one target of the run: glTF before ViVid before POV-Ray. Two asked
// for by words of their own are refused: a target named beside "gltf"
// (POV-Ray's first), and a word of POV-Ray's beside one of ViVid's. A
// tracer's colouring gives way to "gltf", which takes the colouring.
void chooseTarget(RunOptions& options, const TargetsAsked& asked) {
  if (asked.has(Target::gltf)) {
    for (Target other : {Target::pov, Target::vivid}) {
      if (const WordRow* row = asked.namer(other)) return clash(options, asked.namer(Target::gltf)->text, row->text);
    }
    options.target = Target::gltf;
  } else if (asked.ownWord(Target::pov) != nullptr && asked.ownWord(Target::vivid) != nullptr) {
    clash(options, asked.ownWord(Target::pov)->text, asked.ownWord(Target::vivid)->text);
  } else if (asked.has(Target::vivid)) {
    options.target = Target::vivid;
  } else if (asked.has(Target::pov)) {
    options.target = Target::pov;
  }
}

// Tests a word against every row that does not wait for the map; the first
// row that ends the reading answers.
WordsResult testRows(RunOptions& options, std::string_view word, std::string_view typed, TargetsAsked& asked) {
  for (const WordRow& row : wordRows()) {
    if (row.match == Match::containsWithMap || !matches(row, word, false)) continue;
    if (row.ends != WordsResult::allRead) return row.ends;
    apply(row, options, word, typed);
    asked.note(row);
  }
  return WordsResult::allRead;
}

// A word that says where the run goes or how much it tells ("-c", "-q").
bool isRunWord(std::string_view word) {
  for (const WordRow& row : wordRows()) {
    if (row.ofTheRun && matches(row, word, false)) return true;
  }
  return false;
}

}  // namespace

bool takesCount(std::string_view word) {
  for (const WordRow& row : wordRows()) {
    if (row.count != nullptr && matches(row, word, false)) return true;
  }
  return false;
}

bool takesDirectory(std::string_view word) {
  for (const WordRow& row : wordRows()) {
    if (row.directory != nullptr && matches(row, word, false)) return true;
  }
  return false;
}

WordsResult testWord(RunOptions& options, std::string_view word) {
  TargetsAsked asked;
  return testRows(options, word, word, asked);
}

Target wordTarget(std::string_view word) {
  for (const WordRow& row : wordRows()) {
    if (row.ends != WordsResult::allRead && matches(row, word, false)) return Target::none;
    if (row.ask != TargetAsk::none && matches(row, word, false)) return row.target;
  }
  return Target::none;
}

bool isKnownWord(std::string_view word, bool mapNamed) {
  for (const WordRow& row : wordRows()) {
    if (matches(row, word, mapNamed)) return true;
  }
  return false;
}

WordsResult parseCommandLine(RunOptions& options, std::string_view text) {
  options.commandText = normaliseCommandLine(text);
  // Every word is read, so that no word is lost by its place; the first
  // one that ends the run decides how. "-detail" reads its count, the next
  // word, with it.
  WordsResult first = WordsResult::allRead;
  TargetsAsked asked;
  const std::vector<std::string> words = cutWords(options.commandText);
  // The same words as typed: a path is opened as the user wrote it.
  const std::vector<std::string> typed = cutWords(normaliseBlanks(text));
  std::string conversionText;  // the words without those of the run itself
  for (std::size_t i = 0; i < words.size(); ++i) {
    WordsResult result = testRows(options, words[i], typed[i], asked);
    if (result == WordsResult::allRead && takesCount(words[i])) {
      if (i + 1 == words.size() || !readDetail(words[i + 1], options.blobDetail)) {
        result = WordsResult::badDetail;
      } else {
        conversionText += words[i] + " ";
        ++i;
      }
    }
    // The directory is a path, as typed, never a word of the line: no
    // search looks into it.
    if (result == WordsResult::allRead && takesDirectory(words[i])) {
      if (i + 1 == words.size()) {
        result = WordsResult::dirMissing;
      } else {
        options.directory /= typed[++i];
        continue;
      }
    }
    if (!isRunWord(words[i])) conversionText += words[i] + " ";
    if (first == WordsResult::allRead) first = result;
  }
  options.commandText = conversionText;
  // The texts looked for only once a map is named, which may come last.
  if (!options.mapFileName.empty()) {
    for (const std::string& word : cutWords(options.commandText)) {
      for (const WordRow& row : wordRows()) {
        if (row.match == Match::containsWithMap && matches(row, word, true)) asked.note(row);
      }
    }
  }
  chooseTarget(options, asked);
  if (first == WordsResult::allRead && !options.clashingWords[0].empty()) first = WordsResult::twoTargets;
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
  for (const WordRow& row : wordRows()) {
    if (row.group != HelpGroup::unlisted) words.push_back(row.text);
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
      {HelpGroup::targets, "targets and roads"},  {HelpGroup::colouring, "colouring"},
      {HelpGroup::shapes, "shapes and language"}, {HelpGroup::running, "directory and messages"},
      {HelpGroup::information, "information"},
  };
  console.line("  More words, in any order:");
  for (const auto& g : kGroups) {
    console.line("  " + std::string(g.title));
    for (const WordRow& row : wordRows()) {
      if (row.group == g.group) helpLine(console, row.text, row.help);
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

void showVersion(Console& console) { console.line(std::string("MorWenth version ") + kVersion); }

}  // namespace morwenth
