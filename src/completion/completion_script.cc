/*
 * Fills the six placeholders of a bash completion template with word lists worked out from the
 * word table. completionScript gathers the lists and pastes them in. Each list begins with
 * knownWordTexts and keeps the words that pass a test of the command-line rules, such as testWord,
 * takesCount or wordTarget. offeredWordTexts also feeds both target lists, so a word it drops is
 * missing there too.
 */
#include "completion/completion_script.h"

#include <algorithm>
#include <stdexcept>

#include "front/command_line.h"
#include "run/run.h"
#include "run/word_table.h"

namespace morwenth {

namespace {

std::string joined(const std::vector<std::string_view>& texts, char between) {
  std::string result;
  for (std::string_view text : texts) {
    // Put before each text after the first, so the result does not end in a separator: a and b
    // with '|' give a|b.
    if (!result.empty()) result.push_back(between);
    result.append(text);
  }
  return result;
}

// The target as the script names it; empty for none.
std::string_view targetName(Target target) {
  switch (target) {
    case Target::gltf:
      return "gltf";
    case Target::vivid:
      return "vivid";
    case Target::pov:
      return "pov";
    case Target::none:
      break;
  }
  return {};
}

// The order of the entries in @TARGET_OFFERS@. Target::none stays out, as targetName gives it no
// name to use as a key.
constexpr Target kTargets[] = {Target::pov, Target::vivid, Target::gltf};

// Replaces the first occurrence only; a second one would stay in the script as it is.
void replaceOnce(std::string& text, std::string_view placeholder, const std::string& by) {
  std::size_t at = text.find(placeholder);
  if (at == std::string::npos) {
    throw std::runtime_error("the completion template has no " + std::string(placeholder));
  }
  text.replace(at, placeholder.size(), by);
}

}  // namespace

std::vector<std::string_view> colouringWordTexts() {
  // Asked of the words' own rules, so the table stays the one place.
  std::vector<std::string_view> texts;
  for (std::string_view word : knownWordTexts()) {
    // Fresh options for each word, or a colouring set by one word would make every later word look
    // like a colouring too.
    RunOptions options;
    testWord(options, word);
    if (options.radialColouring || options.squareColouring || options.cacColouring) texts.push_back(word);
  }
  return texts;
}

std::vector<std::string_view> offeredWordTexts() {
  std::vector<std::string_view> texts;
  for (std::string_view word : knownWordTexts()) {
    RunOptions options;
    if (testWord(options, word) != WordsResult::refusedPov) texts.push_back(word);
  }
  return texts;
}

std::vector<std::string_view> countWordTexts() {
  std::vector<std::string_view> texts;
  for (std::string_view word : knownWordTexts()) {
    if (takesCount(word)) texts.push_back(word);
  }
  return texts;
}

std::vector<std::string_view> directoryWordTexts() {
  std::vector<std::string_view> texts;
  for (std::string_view word : knownWordTexts()) {
    if (takesDirectory(word)) texts.push_back(word);
  }
  return texts;
}

std::vector<WordTarget> targetWords() {
  std::vector<WordTarget> targets;
  for (std::string_view word : offeredWordTexts()) {
    if (const Target target = wordTarget(word); target != Target::none) targets.push_back({word, targetName(target)});
  }
  return targets;
}

std::vector<std::string_view> wordsOfferedOn(Target target) {
  std::vector<std::string_view> texts;
  for (std::string_view word : offeredWordTexts()) {
    const Target own = wordTarget(word);
    // Words that choose no target go on to the usedOn test, as do the chosen target's own.
    if (own != Target::none && own != target) continue;
    // Every offered word comes from a listed row, so the search always finds one and the result
    // needs no check against end().
    const auto row = std::find_if(wordRows().begin(), wordRows().end(), [word](const WordRow& r) {
      return r.text == word && r.group != HelpGroup::unlisted;
    });
    if (usedOn(*row, target)) texts.push_back(word);
  }
  return texts;
}

std::string completionScript(std::string_view templateText) {
  std::string targets;
  for (const WordTarget& t : targetWords()) {
    if (!targets.empty()) targets.push_back(' ');
    targets += "[" + std::string(t.word) + "]=" + std::string(t.target);
  }
  std::string offers;
  for (Target target : kTargets) {
    if (!offers.empty()) offers.push_back(' ');
    // Quoted because the list holds blanks: the quotes keep it one value of its array entry.
    offers += "[" + std::string(targetName(target)) + "]=\"" + joined(wordsOfferedOn(target), ' ') + "\"";
  }
  std::string script(templateText);
  // Does not match inside @MAP_WORDS@ and the like, where an underscore, not an @, stands before
  // WORDS@.
  replaceOnce(script, "@WORDS@", joined(offeredWordTexts(), ' '));
  replaceOnce(script, "@MAP_WORDS@", joined(colouringWordTexts(), '|'));
  replaceOnce(script, "@COUNT_WORDS@", joined(countWordTexts(), '|'));
  replaceOnce(script, "@DIRECTORY_WORDS@", joined(directoryWordTexts(), ' '));
  replaceOnce(script, "@TARGET_WORDS@", targets);
  replaceOnce(script, "@TARGET_OFFERS@", offers);
  return script;
}

}  // namespace morwenth
