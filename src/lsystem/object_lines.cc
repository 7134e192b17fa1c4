/*
 * Counts what each piece of a file pass held and adds the pieces up into one tally. Parts must be
 * taken in file order, since the running line total turns a part's own line numbers into file line
 * numbers. The finished tally then becomes either a refusal or warnings.
 */
#include "lsystem/object_lines.h"

#include <utility>

namespace morwenth {

bool isGeneratorRemark(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line.substr(first).starts_with("//");
}

void ObjectLines::note(bool object, std::string_view line, long number) {
  if (object) {
    ++objects;
  } else if (!isGeneratorRemark(line)) {
    ++leftOut;
    if (named.size() < kNamed) named.push_back(number);
  }
}

void ObjectLines::noteNumbers(long number, std::string& remark) {
  if (remark.empty()) return;
  numbers.note(static_cast<std::uint64_t>(number), std::move(remark));
  remark.clear();
}

void ObjectLines::take(const ObjectLines& part) {
  numbers.take(part.numbers, static_cast<std::uint64_t>(lines));
  objects += part.objects;
  leftOut += part.leftOut;
  for (const long n : part.named) {
    if (named.size() < kNamed) named.push_back(lines + n);
  }
  lines += part.lines;
}

void settleObjectLines(Run& run, const std::string& fileName, const ObjectLines& tally, std::string_view fate) {
  if (tally.objects == 0)
    refuseNothingToConvert(run, fileName, "no branch and no leaf", static_cast<std::uint64_t>(tally.lines));
  addLineNotes(run.warnings, fileName, tally.numbers);
  if (tally.leftOut == 0) return;
  std::string lines;
  for (const long n : tally.named) lines += (lines.empty() ? "" : ", ") + std::to_string(n);
  // With 12 lines left out, ten numbers are listed and the dots stand for the other two.
  if (tally.leftOut > tally.named.size()) lines += ", ...";
  const bool one = tally.leftOut == 1;
  addWarning(run.warnings, fileName + ": " + std::to_string(tally.leftOut) + (one ? " line" : " lines") +
                               " read as neither a branch nor a leaf (" + (one ? "line " : "lines ") + lines + "); " +
                               std::string(fate));
}

}  // namespace morwenth
