/*
 * Gathers a run's remarks as finished lines for printing together. addWarning cuts hints already
 * given, adds the prefix and drops repeats; addLineNotes passes it the few remarks a LineNotes
 * kept for one file. writeWarnings then prints the lines in the order met.
 */
#include "base/warnings.h"

#include <algorithm>

namespace morwenth {

namespace {

void addLine(Warnings& warnings, std::string line) {
  if (std::find(warnings.lines.begin(), warnings.lines.end(), line) != warnings.lines.end()) return;
  warnings.lines.push_back(std::move(line));
}

}  // namespace

void addWarning(Warnings& warnings, std::string text) {
  for (const std::string& ending : warnings.endingsOnce) {
    if (!text.ends_with(ending)) continue;
    auto& said = warnings.endingsSaid;
    if (std::find(said.begin(), said.end(), ending) != said.end())
      text.resize(text.size() - ending.size());
    else
      said.push_back(ending);
  }
  // The prefix goes on after the endings are cut, so addLine compares the text exactly as it will
  // be shown.
  text.insert(0, "warning: ");
  addLine(warnings, std::move(text));
}

void addPassedOverWord(Warnings& warnings, std::string_view word, std::string_view why) {
  addWarning(warnings,
             "the word \"" + std::string(word) + "\" has no effect here: " + std::string(why) + "; passed over");
}

void writeWarnings(const Warnings& warnings, Console& console) {
  for (const std::string& line : warnings.lines) console.errorLine(line);
}

void LineNotes::note(std::uint64_t line, std::string remark) {
  if (shown.size() < kShown) shown.emplace_back(line, std::move(remark));
  ++lines;
}

void LineNotes::take(const LineNotes& part, std::uint64_t linesBefore) {
  for (const auto& [line, remark] : part.shown) {
    if (shown.size() < kShown) shown.emplace_back(linesBefore + line, remark);
  }
  lines += part.lines;
}

void addLineNotes(Warnings& warnings, std::string_view fileName, const LineNotes& notes) {
  const std::string name(fileName);
  for (const auto& [line, remark] : notes.shown)
    addWarning(warnings, name + " line " + std::to_string(line) + ": " + remark);
  // Added without the prefix: 44 lines noted and 3 shown give "41 more".
  if (notes.lines > notes.shown.size())
    addLine(warnings, "... and " + std::to_string(notes.lines - notes.shown.size()) + " more lines of " + name);
}

}  // namespace morwenth
