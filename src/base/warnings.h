#ifndef MORWENTH_BASE_WARNINGS_H_
#define MORWENTH_BASE_WARNINGS_H_

// Remarks on what a run passed over or may not mean: a word nothing takes, a
// colouring the road takes no notice of, a count that does not match, a
// number field that holds no number. Every road adds them as it meets them;
// they are shown together on standard error after all the run's own lines,
// so what the run itself shows stays as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/console.h"

namespace morwenth {

struct Warnings {
  // The lines as shown ("warning: ..."), in the order met, each once.
  std::vector<std::string> lines;
  // Endings a run says once: a hint on what a remark's text may have meant
  // is news the first time and noise after, so later lines ending in it
  // are shown without it.
  std::vector<std::string> endingsOnce;
  std::vector<std::string> endingsSaid;
};

// Adds "warning: " + `text` unless the same remark is there already; an
// ending of `endingsOnce` said before is left out.
void addWarning(Warnings& warnings, std::string text);

// "the word \"-mesh\" has no effect here: WHY; passed over": a word the
// run took in but the road it takes has no use for.
void addPassedOverWord(Warnings& warnings, std::string_view word, std::string_view why);

// Each line on standard error.
void writeWarnings(const Warnings& warnings, Console& console);

// A file's lines that drew a remark: a few are shown, the rest counted, so
// a file full of them cannot bury the run's other lines.
struct LineNotes {
  static constexpr std::size_t kShown = 3;
  std::vector<std::pair<std::uint64_t, std::string>> shown;  // line number, remark
  std::uint64_t lines = 0;                                   // noted lines, shown or not

  // One remark on line `line`; lines come in rising order, each once.
  void note(std::uint64_t line, std::string remark);
  // The notes of a part of the file whose first line follows `linesBefore`.
  void take(const LineNotes& part, std::uint64_t linesBefore);
};

// A file's notes among the warnings: "warning: hills.map line 12: ..." for
// each shown, then "... and 41 more lines of hills.map".
void addLineNotes(Warnings& warnings, std::string_view fileName, const LineNotes& notes);

}  // namespace morwenth

#endif  // MORWENTH_BASE_WARNINGS_H_
