#ifndef MORWENTH_COMPLETION_COMPLETION_SCRIPT_H_
#define MORWENTH_COMPLETION_COMPLETION_SCRIPT_H_

// The bash completion script, made at build time from its template and the
// table of words, so a new word is completed without touching the script.

#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace morwenth {

// The table's words that set a colouring: a colour map is the likely next word.
std::vector<std::string_view> colouringWordTexts();
// The table's words worth offering: all but "pov", which is always refused.
std::vector<std::string_view> offeredWordTexts();
// The words whose count is the next word: nothing is offered after them.
std::vector<std::string_view> countWordTexts();
// The words whose directory is the next word ("-c"): directories are offered.
std::vector<std::string_view> directoryWordTexts();

// A word that chooses a target by itself ("2", "pov-crc": "pov"; "vivid";
// "gltf"). A run has one target, so once one is typed the words of the
// others are no longer offered.
struct WordTarget {
  std::string_view word;
  std::string_view target;
};
std::vector<WordTarget> targetWords();

// The words offered once `target` is chosen: none of another target's, and
// none that every road of it passes over ("-mesh" after "gltf").
std::vector<std::string_view> wordsOfferedOn(Target target);

// The template with @WORDS@ replaced by the offered words separated by
// blanks, @MAP_WORDS@ and @COUNT_WORDS@ by the colouring and the count words
// as case patterns (a|b|c), @DIRECTORY_WORDS@ by the directory words
// separated by blanks, @TARGET_WORDS@ by the target words as the entries
// of a bash associative array ([2]=pov [vivid]=vivid), and @TARGET_OFFERS@
// by each target's offered words as entries of another
// ([gltf]="-h --help ..."); throws
// std::runtime_error when one is missing, so no script ships without words.
std::string completionScript(std::string_view templateText);

}  // namespace morwenth

#endif  // MORWENTH_COMPLETION_COMPLETION_SCRIPT_H_
