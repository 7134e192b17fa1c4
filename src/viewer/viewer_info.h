#ifndef MORWENTH_VIEWER_VIEWER_INFO_H_
#define MORWENTH_VIEWER_VIEWER_INFO_H_

// The viewer's info.txt: which lines and columns are read, how numbers are
// cut out of a number line, and the echo of the file on the console.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/point3.h"
#include "run/run.h"

namespace morwenth {

// How many lines of the viewer's file are read.
constexpr long kInfoLines = 31;

// Where the fields of info.txt start: the characters in front of a field
// are never looked at, so a field written a column off reads as another
// text. The data-file field (line 1) and the number lines (19, 20, 27 to
// 29) take at most 35 characters, the name field (line 17) 28, the value
// fields (lines 10 and 26) 35.
constexpr long kDataFieldColumn = 16;
constexpr long kNameFieldColumn = 16;
constexpr long kNumberFieldColumn = 16;
constexpr long kValueFieldColumn = 14;

// " (the field starts at column 16)" for a line of info.txt that has a
// field, put after a cause or remark on that field; empty for any other.
std::string infoFieldNote(long line);

// A point in the viewer's own axis order.
// Every component cut to three decimals, as the ViVid roads and the colour
// rules of the surface roads read the viewer's points.
Point3 cutPointTo3(const Point3& p);

struct ViewerInfo {
  float line10Value = 0;
  float line26Value = 0;
  std::string nameLine;      // line 17 itself
  std::string nameField;     // line 17 from column 16, at most 28 characters
  std::string dataFileName;  // nameField without its last character
  std::string baseName;      // nameField without its last 5 characters
  Point3 extentMin, extentMax, fromPoint, lookAt, upVector;
  long polygonCount = -1;  // the "Polygons" line of lines 2 to 9; -1: none
};

// The numbers of the five number lines, numbered on across the lines: a line
// with more or fewer than three numbers moves every later role.
struct RunningNumbers {
  static constexpr int kSlots = 100;
  std::array<float, kSlots + 1> slot{};  // slot 0 unused; unfilled slots read 0
  int next = 1;
  Point3 point(int first) const { return {slot[first], slot[first + 1], slot[first + 2]}; }
};

// Cuts the numbers out of one number line (from column 16, at most 35
// characters; each blank or ")" ends a piece) onto the running list. A 101st
// number faults. Gives the remark on the first piece that holds no number
// (a piece between two blanks holds none), empty when all do.
std::string splitNumberLine(RunningNumbers& numbers, std::string_view line);

// a / b for two values of info.txt, where b was read from line `bLine`: a b
// of 0 faults naming that line.
double infoQuotient(double a, double b, long bLine);

// The camera's direction value of the roads that show a data file (every
// target's): line 26 / line 10 times 1.9, an exact 0 replaced by 1.9.
// Faults on a zero line 10.
float dataFileDirection(const ViewerInfo& info);
// The same for the POV-Ray L-system scene (and the glTF file framed like
// it): line 26 / line 10 times 1.45, a 0 kept. Faults on a zero line 10.
float lsystemDirection(const ViewerInfo& info);

// Every scene's second light stands a tenth higher than the eye: the raised
// height for an eye at `height` (the single nearest 0.1 times it, the sum
// rounded to a single), whichever axis the scene's language calls up.
float secondLightHeight(float height);

// How the echo of the file differs between the roads.
enum class InfoEcho {
  standard,    // two empty lines after "reading file......" and after line 31
  lsystemPov,  // the second empty line after "reading file......" is line 17
  vivid,       // one empty line after line 31
};

// Reads info.txt again from its start with the info-file failure end armed,
// echoing lines 18 to 31 in yellow. An empty line 17 ends the run with its
// own message. `afterLine26` runs as soon as line 26 has been read, so a value
// worked out from it fails before the rest of the file is echoed.
ViewerInfo readViewerInfo(Run& run, InfoEcho echo = InfoEcho::standard,
                          const std::function<void(const ViewerInfo&)>& afterLine26 = {});

}  // namespace morwenth

#endif  // MORWENTH_VIEWER_VIEWER_INFO_H_
