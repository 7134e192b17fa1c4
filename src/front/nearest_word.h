#ifndef MORWENTH_FRONT_NEAREST_WORD_H_
#define MORWENTH_FRONT_NEAREST_WORD_H_

// The known word a word that means nothing was most likely meant to be: a
// typo passes over without a sound ("-compres" writes an uncompressed
// file), so its warning says which word it is near.

#include <cstddef>
#include <string_view>

namespace morwenth {

// The edits (a character put in, left out, changed, or two neighbours
// swapped) that turn one text into the other: the optimal string alignment
// form of the Damerau-Levenshtein distance, since a swap is as common a slip
// as the others.
std::size_t editDistance(std::string_view a, std::string_view b);

// The table's word nearest `word`, the first in the table's order among
// equals, when it is within two edits and the edits change less than half
// of it ("x" is one edit from "2", yet no slip of it); empty when none is,
// for a word that looks like a file name (a "." or a "/" in it), and never
// the refused "pov".
std::string_view nearestKnownWord(std::string_view word);

}  // namespace morwenth

#endif  // MORWENTH_FRONT_NEAREST_WORD_H_
