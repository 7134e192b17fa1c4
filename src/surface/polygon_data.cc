/*
 * Turns the text of a vertex line into three numbers and opens the data file for the pass that
 * measures heights. A line of the usual shape is read by a quick reader; another is cut into
 * fields at its blanks, and the same cutting serves the search for a field that holds no number.
 * The height step and the triangle count are worked out from a range that has taken its last line,
 * so they come after the pass.
 */
#include "surface/polygon_data.h"

#include <array>
#include <cerrno>

#include "text/data_line.h"
#include "text/number_text.h"
#include "text/text_file.h"

namespace morwenth {

namespace {

// The single nearest to 1/255, as the height step is measured with it.
constexpr float kOneIn255 = 1.0f / 255.0f;

// A blank ends each of the first two numbers; one more blank right after it
// belongs to the same gap.
long gapEnd(std::string_view text, long from) {
  long blank = findText(from, text, " ");
  if (findText(blank + 1, text, " ") == blank + 1) ++blank;
  return blank;
}

// The three number fields of a vertex text, each with the blank before it.
std::array<std::string_view, 3> vertexFields(std::string_view text) {
  // Positions count from 1, and 0 means no blank was found. The search starts at column 2, so a
  // blank in column 1 stays with the first number. In "1 2  3 " the gaps end at 2 and 5 and the
  // last blank is at 7.
  long s1 = gapEnd(text, 2);
  long s2 = gapEnd(text, s1 + 1);
  long s3 = findText(s2 + 1, text, " ");
  if (s1 == 0 || s2 == 0 || s3 == 0)
    fault("\"" + std::string(text) + "\" where a vertex needs three numbers, each ended by a blank" +
          tabPartedNote(text));
  return {leftPart(text, s1), field(text, s1, s2 - s1), field(text, s2, s3 - s2)};
}

}  // namespace

std::string tabPartedNote(std::string_view line) {
  // A tab between two characters that are neither tab nor blank.
  for (std::size_t i = line.find('\t'); i != std::string_view::npos; i = line.find('\t', i + 1)) {
    // Both searches step over a whole run of tabs, so "1\t\t2" gets the note, while a tab at
    // either end of the line or beside a blank does not.
    const std::size_t before = line.find_last_not_of('\t', i);
    const std::size_t after = line.find_first_not_of('\t', i);
    if (before != std::string_view::npos && line[before] != ' ' && after != std::string_view::npos &&
        line[after] != ' ')
      return " (its numbers are separated by tabs; the data file takes blanks)";
  }
  return {};
}

VertexNumbers parseVertexText(std::string_view text, bool* plain) {
  VertexNumbers v;
  if (readPlainVertex(text, v.a, v.b, v.c)) return v;
  // Written only on the slow path, so the caller must set it to true beforehand.
  if (plain != nullptr) *plain = false;
  const std::array<std::string_view, 3> fields = vertexFields(text);
  v.a = numberValue(fields[0]);
  v.b = numberValue(fields[1]);
  v.c = numberValue(fields[2]);
  return v;
}

std::string vertexTextRemark(std::string_view text) {
  double a, b, c;
  if (readPlainVertex(text, a, b, c)) return {};
  for (std::string_view f : vertexFields(text)) {
    std::string remark = numberFieldRemark(f);
    if (!remark.empty()) return remark;
  }
  return {};
}

void writeReadingLine(Run& run, const std::string& dataFileName) {
  Console& con = run.console;
  con.colour(14);
  con.put("Reading (");
  con.colour(12);
  con.put(dataFileName);
  con.colour(14);
  con.put(").........");
  con.endLine();
}

void setHeightStep(HeightRange& range) {
  range.heightStep = single((static_cast<double>(range.heightMax) - range.heightMin) * static_cast<double>(kOneIn255));
  // Whole groups only: 7 vertex lines give 2 triangles. With no vertex lines counted, the count
  // already in the range stands.
  if (range.vertexLines > 0) range.triangles = range.vertexLines / 3;
}

TextReader startHeightScan(Run& run, const std::string& dataFileName) {
  writeReadingLine(run, dataFileName);
  run.dataFileName = dataFileName;
  run.arm(FailureEnd::dataFile);
  run.setReading(dataFileName);
  return openDataFile(run, dataFileName);
}

TextReader openDataFile(Run& run, const std::string& dataFileName) {
  TextReader reader;
  if (tryOpenInput(run, reader, dataFileName)) return reader;
  // Kept at once, since later calls may overwrite errno.
  const int error = errno;
  if (error != ENOENT) return openInput(run, dataFileName);  // faults with its own cause
  faultAt(dataFileName, 0,
          readCause(error) + " (the object name on " + kInfoFileName + " line 17, whose field starts at column " +
              std::to_string(kNameFieldColumn) + ")");
}

void noteTriangleCount(Run& run, const ViewerInfo& info, std::uint64_t triangles) {
  // A negative count is turned away before the cast, which would make a huge number of it.
  if (info.polygonCount < 0 || triangles == static_cast<std::uint64_t>(info.polygonCount)) return;
  addWarning(run.warnings, info.dataFileName + " holds " + std::to_string(triangles) + " triangles; " + kInfoFileName +
                               " says " + std::to_string(info.polygonCount));
}

}  // namespace morwenth
