#ifndef MORWENTH_COMMON_WARNINGS_H_
#define MORWENTH_COMMON_WARNINGS_H_

// Remarks on what a run passed over or may not mean: a word nothing takes, a
// colouring the road takes no notice of, a count that does not match. Every
// road adds them as it meets them; they are shown together on standard error
// after all the run's own lines, so what the run itself shows stays as it was.

#include <string>
#include <vector>

#include "common/console.h"

namespace morwenth {

struct Warnings {
  std::vector<std::string> lines;  // in the order they were met, each once
};

// Adds `text` unless the same remark is there already.
void addWarning(Warnings& warnings, std::string text);

// Each remark as one line of standard error, prefixed "warning: ".
void writeWarnings(const Warnings& warnings, Console& console);

}  // namespace morwenth

#endif  // MORWENTH_COMMON_WARNINGS_H_
