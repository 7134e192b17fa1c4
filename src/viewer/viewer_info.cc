#include "viewer/viewer_info.h"

#include "run/input_guard.h"
#include "text/number_text.h"
#include "text/text_file.h"

namespace morwenth {

Point3 cutPointTo3(const Point3& p) { return {cutTo3(p.x), cutTo3(p.y), cutTo3(p.z)}; }

std::string infoFieldNote(long line) {
  long column = 0;
  if (line == 1) column = kDataFieldColumn;
  if (line == 10 || line == 26) column = kValueFieldColumn;
  if (line == 17) column = kNameFieldColumn;
  if (line == 19 || line == 20 || (line >= 27 && line <= 29)) column = kNumberFieldColumn;
  return column == 0 ? std::string() : " (the field starts at column " + std::to_string(column) + ")";
}

std::string splitNumberLine(RunningNumbers& numbers, std::string_view line) {
  std::string_view numberField = field(line, kNumberFieldColumn, 35);
  std::string remark;
  std::size_t start = 1;
  for (std::size_t i = 1; i <= numberField.size(); ++i) {
    char c = numberField[i - 1];
    if (c != ' ' && c != ')') continue;
    if (numbers.next > RunningNumbers::kSlots) fault("more than 100 numbers in the number lines");
    std::string_view piece = numberField.substr(start - 1, i - start);
    numbers.slot[numbers.next++] = single(numberValue(piece));
    // A piece starts with the ")" or blank that ended the one before.
    if (piece.starts_with(')')) piece.remove_prefix(1);
    if (remark.empty()) remark = numberFieldRemark(piece);
    start = i;
  }
  return remark;
}

double infoQuotient(double a, double b, long bLine) {
  if (b == 0)
    faultAt(kInfoFileName, bLine,
            "the value is 0, and the camera is worked out by dividing by it" + infoFieldNote(bLine));
  return divide(a, b);
}

namespace {

// The count of a first-part line such as "Polygons     : 128", or -1 when the
// line is not of that form.
long polygonCountOf(std::string_view line) {
  if (line.substr(0, 8) != "Polygons") return -1;
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return -1;
  long count = 0;
  bool digits = false;
  for (std::size_t i = colon + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9' || count > 1000000000000L) return digits ? count : -1;
    count = count * 10 + (c - '0');
    digits = true;
  }
  return digits ? count : -1;
}

}  // namespace

namespace {

// info.txt as it is read: the file, the line at hand, the notes on its
// number fields and the numbers of its number lines.
struct InfoReading {
  explicit InfoReading(Run& r) : run(r), file(openInput(r, kInfoFileName)) { file.expectLines(kInfoLines); }

  void next() { file.readLine(line); }
  void echoNext() {
    next();
    run.console.line(line);
  }
  // A remark on the line's field, with the column the field starts at (in
  // front of a hint that ends the remark, which a run says once).
  void note(std::string remark) {
    if (remark.empty()) return;
    const std::size_t end =
        remark.ends_with(kDecimalCommaHint) ? remark.size() - kDecimalCommaHint.size() : remark.size();
    remark.insert(end, infoFieldNote(file.lineNumber()));
    notes.note(static_cast<std::uint64_t>(file.lineNumber()), std::move(remark));
  }
  // The value field of a one-number line.
  float valueField() {
    const std::string_view text = field(line, kValueFieldColumn, 35);
    const float value = single(numberValue(text));
    note(numberFieldRemark(text));
    return value;
  }
  // A number line's numbers, onto the running list.
  void numberLine() { note(splitNumberLine(numbers, line)); }

  Run& run;
  TextReader file;
  std::string line;
  LineNotes notes;
  RunningNumbers numbers;
};

// Lines 1 to 17: line 10's value and the name line, the polygon count of the
// first part on the way.
void readFirstPart(InfoReading& in, ViewerInfo& info) {
  in.next();  // line 1, read by the dispatch
  for (int i = 2; i <= 9; ++i) {
    in.next();
    if (info.polygonCount < 0) info.polygonCount = polygonCountOf(in.line);
  }
  in.next();
  info.line10Value = in.valueField();
  for (int i = 11; i <= 16; ++i) in.next();
  in.file.readLine(info.nameLine);
}

// Lines 18 to 31, each shown as it is read: the extent, line 26's value and
// the camera.
void readSecondPart(InfoReading& in, ViewerInfo& info, const std::function<void(const ViewerInfo&)>& afterLine26) {
  in.echoNext();  // 18
  in.echoNext();  // 19
  in.numberLine();
  info.extentMin = in.numbers.point(1);
  in.echoNext();  // 20
  in.numberLine();
  info.extentMax = in.numbers.point(4);
  for (int i = 21; i <= 25; ++i) in.echoNext();
  in.echoNext();  // 26
  info.line26Value = in.valueField();
  if (afterLine26) afterLine26(info);
  for (int i = 27; i <= 29; ++i) {
    in.echoNext();
    in.numberLine();
  }
  info.fromPoint = in.numbers.point(7);
  info.lookAt = in.numbers.point(10);
  info.upVector = in.numbers.point(13);
  in.echoNext();  // 30
  in.echoNext();  // 31
}

// The data file's name and the base name of the outputs, from line 17.
void takeNames(ViewerInfo& info, std::string_view fileName) {
  info.nameField = std::string(field(info.nameLine, kNameFieldColumn, 28));
  const long length = static_cast<long>(info.nameField.size());
  if (length < 5)
    faultAt(fileName, 17,
            "the name field \"" + info.nameField + "\" is too short to give a base name" + infoFieldNote(17));
  info.dataFileName = std::string(leftPart(info.nameField, length - 1));
  info.baseName = std::string(leftPart(info.nameField, length - 5));
  // Both name files of the run's directory, the data read and the outputs
  // written: a name of the file's text must not reach anywhere else.
  if (std::string why = whyNotPlainName(info.dataFileName); !why.empty())
    faultAt(fileName, 17, "the object name \"" + info.dataFileName + "\" is no plain file name (" + why + ")");
  if (std::string why = whyNotPlainName(info.baseName); !why.empty())
    faultAt(fileName, 17,
            "the base name \"" + info.baseName + "\" of the object name \"" + info.dataFileName +
                "\" is no plain file name (" + why + ")");
}

}  // namespace

ViewerInfo readViewerInfo(Run& run, InfoEcho echo, const std::function<void(const ViewerInfo&)>& afterLine26) {
  Console& con = run.console;
  run.arm(FailureEnd::infoFile);
  run.setReading(kInfoFileName);
  InfoReading in(run);
  ViewerInfo info;
  // The notes on the number fields are warnings however the reading ends.
  try {
    readFirstPart(in, info);
    if (info.nameLine.empty()) {
      addLineNotes(run.warnings, in.file.name(), in.notes);
      con.errorLine("second part of info.txt not found....please read the .doc file.");
      con.errorLine(placeText(in.file.name(), 17, "empty, where the object's name line is expected"));
      endRun(kExitFailure);
    }
    con.colour(15);
    con.line("reading file......");
    con.colour(14);
    con.line();
    con.line(echo == InfoEcho::lsystemPov ? std::string_view(info.nameLine) : std::string_view());
    readSecondPart(in, info, afterLine26);
  } catch (const Fault& f) {
    addLineNotes(run.warnings, in.file.name(), in.notes);
    rethrowPlaced(f, in.file.name(), in.file.lineNumber());
  }
  addLineNotes(run.warnings, in.file.name(), in.notes);
  con.line();
  if (echo != InfoEcho::vivid) con.line();
  takeNames(info, in.file.name());
  return info;
}

float dataFileDirection(const ViewerInfo& info) {
  // The camera's direction is the viewer's width ratio times this.
  constexpr float kDataFileDirectionFactor = 1.9f;
  const float direction =
      single(infoQuotient(info.line26Value, info.line10Value, 10) * static_cast<double>(kDataFileDirectionFactor));
  return direction == 0 ? kDataFileDirectionFactor : direction;
}

float secondLightHeight(float height) {
  constexpr float kRise = 0.1f;
  return single(static_cast<double>(height) + static_cast<double>(kRise) * height);
}

float lsystemDirection(const ViewerInfo& info) {
  constexpr float kLsystemDirectionFactor = 1.45f;
  return single(infoQuotient(info.line26Value, info.line10Value, 10) * static_cast<double>(kLsystemDirectionFactor));
}

}  // namespace morwenth
