/*
 * Turns the text lines of a colour map into the display values ColourMap holds. readColourMap
 * opens the file and shows the console line, then readMapLines cuts each line into three fields
 * and sends each number through componentValue, which componentText also uses, so stored values
 * and printed texts agree. Remarks on doubtful components reach the run's warnings whether the
 * reading succeeds or faults, but a fault returns no map.
 */
#include "viewer/colour_map.h"

#include <algorithm>
#include <cstdint>

#include "text/number_text.h"
#include "text/text_file.h"

namespace morwenth {

namespace {

constexpr int kMapLines = 255;
constexpr std::size_t kLongestLine = 99;
// As a single this is about 0.00392156886 rather than 0.00392156863, and componentValue's products
// carry that difference.
constexpr float kOneIn255 = 1.0f / 255.0f;

}  // namespace

std::string collapseBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks back in the source, not in the result: "  12  7 " becomes "12 7 ", keeping the one
    // closing blank that readMapLines counts.
    if (text[i] == ' ' && (i == 0 || text[i - 1] == ' ')) continue;
    result.push_back(text[i]);
  }
  return result;
}

float componentValue(double mapNumber) {
  double v = mapNumber * static_cast<double>(kOneIn255);
  // The trip through text rounds to the digits stringFormDouble gives; without it a value could
  // fall on the other side of the cut to four decimals.
  float readBack = single(numberValue(stringFormDouble(v)));
  return cutTo4(readBack);
}

std::string componentText(double mapNumber) { return stringForm(componentValue(mapNumber)); }

namespace {

// A remark on a component that holds no number or lies outside 0 to 255;
// empty when it is fine.
std::string componentRemark(std::string_view text, double value, std::string_view written) {
  std::string remark = numberFieldRemark(text);
  if (remark.empty() && (value < 0 || value > 255)) {
    const std::size_t first = text.find_first_not_of(' ');
    remark = "the component " + std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first)) +
             " is outside 0 to 255; written as " + std::string(written.starts_with(' ') ? written.substr(1) : written);
  }
  return remark;
}

// Entries 1 to 255 from lines 1 to 255, with a note for each line whose
// components are not what a map holds.
void readMapLines(TextReader& file, ColourMap& map, LineNotes& notes) {
  std::string line;
  for (int i = 1; i <= kMapLines; ++i) {
    file.readLine(line);
    if (line.size() > kLongestLine)
      fault(std::to_string(line.size()) + " characters where a colour line holds at most 99");
    line.push_back(' ');
    std::string e = collapseBlanks(line);
    // A blank ends every number of the collapsed text; a line with numbers
    // needs three (an empty one stands for black).
    const long numbers = static_cast<long>(std::count(e.begin(), e.end(), ' '));
    if (numbers > 0 && numbers < 3)
      fault(std::to_string(numbers) + (numbers == 1 ? " number" : " numbers") + " where a colour needs 3");
    // Positions count from 1: "255 128 0" has become "255 128 0 ", so p1 = 4, p2 = 8 and p3 = 10,
    // and the fields are "255 ", "128 " and "0 ". Numbers after the third are not read.
    long p1 = findText(e, " ");
    long p2 = findText(p1 + 1, e, " ");
    long p3 = findText(p2 + 1, e, " ");
    const std::string_view fields[3] = {leftPart(e, p1), field(e, p1 + 1, p2 - p1), field(e, p2 + 1, p3 - p2)};
    std::string remark;
    for (int k = 0; k < 3; ++k) {
      const double value = numberValue(fields[k]);
      // A number outside the range is stored as converted, not clamped; the remark only reports
      // it, and a line keeps just its first remark.
      map.rgb[i][k] = componentValue(value);
      if (numbers > 0 && remark.empty()) remark = componentRemark(fields[k], value, stringForm(map.rgb[i][k]));
    }
    if (!remark.empty()) notes.note(static_cast<std::uint64_t>(i), std::move(remark));
  }
}

}  // namespace

ColourMap readColourMap(Run& run, std::string_view tracer) {
  Console& con = run.console;
  const std::string& name = run.options.mapFileName;
  run.arm(FailureEnd::mapFile);
  run.setReading(name);
  TextReader file = openInput(run, run.options.mapPath);
  con.line();
  con.line();
  con.colour(14);
  con.put("Reading and converting (");
  con.colour(12);
  con.put(name);
  con.colour(14);
  con.put(") for use with ");
  con.put(tracer);
  con.endLine();

  file.expectLines(kMapLines);
  ColourMap map;
  LineNotes notes;
  try {
    readMapLines(file, map, notes);
  } catch (const Fault& f) {
    // The notes must be added before the rethrow, which skips the call after the try block.
    addLineNotes(run.warnings, file.name(), notes);
    rethrowPlaced(f, file.name(), file.lineNumber());
  }
  addLineNotes(run.warnings, file.name(), notes);
  file.close();
  return map;
}

}  // namespace morwenth
