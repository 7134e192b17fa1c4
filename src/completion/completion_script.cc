#include "completion/completion_script.h"

#include <stdexcept>

#include "front/command_line.h"
#include "run/run.h"

namespace morwenth {

namespace {

std::string joined(const std::vector<std::string_view>& texts, char between) {
  std::string result;
  for (std::string_view text : texts) {
    if (!result.empty()) result.push_back(between);
    result.append(text);
  }
  return result;
}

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
    switch (wordTarget(word)) {
      case Target::gltf:
        targets.push_back({word, "gltf"});
        break;
      case Target::vivid:
        targets.push_back({word, "vivid"});
        break;
      case Target::pov:
        targets.push_back({word, "pov"});
        break;
      case Target::none:
        break;
    }
  }
  return targets;
}

std::string completionScript(std::string_view templateText) {
  std::string targets;
  for (const WordTarget& t : targetWords()) {
    if (!targets.empty()) targets.push_back(' ');
    targets += "[" + std::string(t.word) + "]=" + std::string(t.target);
  }
  std::string script(templateText);
  replaceOnce(script, "@WORDS@", joined(offeredWordTexts(), ' '));
  replaceOnce(script, "@MAP_WORDS@", joined(colouringWordTexts(), '|'));
  replaceOnce(script, "@COUNT_WORDS@", joined(countWordTexts(), '|'));
  replaceOnce(script, "@DIRECTORY_WORDS@", joined(directoryWordTexts(), ' '));
  replaceOnce(script, "@TARGET_WORDS@", targets);
  return script;
}

}  // namespace morwenth
