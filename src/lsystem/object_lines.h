#ifndef MORWENTH_LSYSTEM_OBJECT_LINES_H_
#define MORWENTH_LSYSTEM_OBJECT_LINES_H_

// What a pass over a generator file met besides its objects. The roads take
// a line that is neither a branch nor a leaf as nothing, so a file that is
// something else altogether (a program, a picture, another scene) would
// turn into an empty scene in silence; the tally lets each road say which
// lines it left out, and refuse a file that holds no object at all.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/warnings.h"
#include "run/run.h"

namespace morwenth {

struct ObjectLines {
  static constexpr std::size_t kNamed = 10;  // left-out lines a warning names one by one
  std::uint64_t objects = 0;                 // lines taken as a branch, a leaf or both
  std::uint64_t leftOut = 0;                 // lines that are neither, blank and comment lines aside
  std::vector<long> named;                   // the first kNamed of them
  long lines = 0;                            // lines read
  LineNotes numbers;                         // lines with a number field that holds no number

  // Line `number` was an object, or was not.
  void note(bool object, std::string_view line, long number);
  // Line `number`'s remark on its numbers (none when empty), which is
  // taken: lines come in rising order.
  void noteNumbers(long number, std::string& remark);
  // The tally of the part of the file that follows this one.
  void take(const ObjectLines& part);
  void clear() { *this = ObjectLines{}; }
};

// True for a line a generator writes between its objects: empty, blanks,
// or a "//" comment.
bool isGeneratorRemark(std::string_view line);

// After the pass over `fileName`: a file without a single object ends the
// run with its cause line (the outputs not placed); otherwise the lines
// with a number that is none are noted, then the lines left out are named
// in one warning, ending with "; " + `fate`.
void settleObjectLines(Run& run, const std::string& fileName, const ObjectLines& tally, std::string_view fate);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_OBJECT_LINES_H_
