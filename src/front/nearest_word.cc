/*
 * Compares a word with the listed words of the table by edit distance, keeping three rows of the
 * distance table at a time, and picks the closest within a limit.
 */
#include "front/nearest_word.h"

#include <algorithm>
#include <vector>

#include "run/word_table.h"

namespace morwenth {

namespace {

constexpr std::size_t kMostEdits = 2;

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the table: the one before the last, the last, this one.
  std::vector<std::size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + changed});
      // A swap costs one edit on top of the distance before both characters: "vivdi" is 1 from
      // "vivid", not 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, last);
    std::swap(last, row);
  }
  // The swaps leave the newest row in last; for an empty a it is still the first row, giving
  // b.size().
  return last[b.size()];
}

std::string_view nearestKnownWord(std::string_view word) {
  if (word.find_first_of("./") != std::string_view::npos) return {};
  std::string_view nearest;
  std::size_t fewest = kMostEdits + 1;
  for (const WordRow& row : wordRows()) {
    if (row.group == HelpGroup::unlisted || row.ends == WordsResult::refusedPov) continue;
    const std::size_t edits = editDistance(word, row.text);
    // At four characters only one edit passes (2 * 2 < 4 fails); at five, two do.
    if (edits < fewest && 2 * edits < row.text.size()) {
      fewest = edits;
      nearest = row.text;
    }
  }
  return nearest;
}

}  // namespace morwenth
