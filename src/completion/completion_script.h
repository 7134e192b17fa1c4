#ifndef MORWENTH_COMPLETION_COMPLETION_SCRIPT_H_
#define MORWENTH_COMPLETION_COMPLETION_SCRIPT_H_

// The bash completion script, made at build time from its template and the
// table of words, so a new word is completed without touching the script.

#include <string>
#include <string_view>
#include <vector>

namespace morwenth {

// The table's words that set a colouring: a colour map is the likely next word.
std::vector<std::string_view> colouringWordTexts();
// The template with @WORDS@ replaced by the words separated by blanks and
// @MAP_WORDS@ by the colouring words as one case pattern (a|b|c); throws
// std::runtime_error when either is missing, so no script ships without words.
std::string completionScript(std::string_view templateText);

}  // namespace morwenth

#endif  // MORWENTH_COMPLETION_COMPLETION_SCRIPT_H_
