/*
 * Finds repeats by comparing whole texts one after another, which needs no index beside the list;
 * writing leaves the list as it was.
 */
#include "common/warnings.h"

#include <algorithm>

namespace morwenth {

void addWarning(Warnings& warnings, std::string text) {
  if (std::find(warnings.lines.begin(), warnings.lines.end(), text) != warnings.lines.end()) return;
  warnings.lines.push_back(std::move(text));
}

void writeWarnings(const Warnings& warnings, Console& console) {
  for (const std::string& line : warnings.lines) console.errorLine("warning: " + line);
}

}  // namespace morwenth
