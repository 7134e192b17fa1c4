#include "run/warnings.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace morwenth {

namespace {

void addLine(Warnings& warnings, std::string line) {
  if (std::find(warnings.lines.begin(), warnings.lines.end(), line) != warnings.lines.end()) return;
  warnings.lines.push_back(std::move(line));
}

}  // namespace

void addWarning(Warnings& warnings, std::string text) {
  text.insert(0, "warning: ");
  addLine(warnings, std::move(text));
}

void addPassedOverWord(Warnings& warnings, std::string_view word, std::string_view why) {
  addWarning(warnings, "the word \"" + std::string(word) + "\" has no effect here: " + std::string(why) + "; passed over");
}

void writeWarnings(const Warnings& warnings, Console& console) {
  for (const std::string& line : warnings.lines) console.errorLine(line);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The field without what the viewer itself writes after a number: trailing
// blanks, then one "," (between the numbers of a number line) or one ")"
// (closing a value or a line), then blanks again.
std::string_view withoutViewerEnd(std::string_view field) {
  auto dropBlanks = [&field] {
    while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
  };
  dropBlanks();
  if (!field.empty() && (field.back() == ',' || field.back() == ')')) {
    field.remove_suffix(1);
    dropBlanks();
  }
  return field;
}

}  // namespace

std::string numberFieldRemark(std::string_view field) {
  if (isNumberText(withoutViewerEnd(field))) return {};
  const std::size_t first = field.find_first_not_of(" \t\r\n");
  const std::string_view shown =
      first == std::string_view::npos ? std::string_view() : field.substr(first, field.find_last_not_of(" \t\r\n") + 1 - first);
  const double value = numberValue(field);
  // The single form as the fields are stored; a value past a single's range
  // faults where it is stored, not here.
  std::string form = std::fabs(value) < 3.4e38 ? stringForm(static_cast<float>(value)) : stringFormDouble(value);
  if (form.starts_with(' ')) form.erase(0, 1);
  return "\"" + std::string(shown) + "\" is not a number; read as " + form;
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
  for (const auto& [line, remark] : notes.shown) addWarning(warnings, name + " line " + std::to_string(line) + ": " + remark);
  if (notes.lines > notes.shown.size())
    addLine(warnings, "... and " + std::to_string(notes.lines - notes.shown.size()) + " more lines of " + name);
}

}  // namespace morwenth
