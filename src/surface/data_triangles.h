#ifndef MORWENTH_SURFACE_DATA_TRIANGLES_H_
#define MORWENTH_SURFACE_DATA_TRIANGLES_H_

// The triangles of either data file, one at a time, as the second pass of
// every surface road reads them: polygon data in three-line groups (y turned
// round, heights raised by 1), triangle data one line a triangle as read.

#include <array>
#include <string>

#include "base/failure.h"
#include "run/run.h"
#include "surface/polygon_data.h"
#include "surface/triangle.h"
#include "surface/triangle_data.h"
#include "text/text_file.h"

namespace morwenth {

// The lines of the second pass, kept so that reading allocates nothing once
// the longest line has been seen.
struct TriangleLines {
  std::string first, second, third;
  TriangleTexts texts;
};

// A triangle line that is not empty as the second pass reads it, with the
// same faults; `texts` is room kept between lines. The other from the nine
// numbers of a line of the usual shape (readPlainTriangle).
Triangle lineTriangle(std::string& line, TriangleTexts& texts);
Triangle plainLineTriangle(const std::array<double, 9>& numbers);

// The next triangle into `t`; false for a line that stands between
// triangles. Faults as the vertex reader does on a line it cannot read.
bool readDataTriangle(TextReader& data, TriangleSource source, TriangleLines& lines, Triangle& t);

// Every triangle `data` has left, each given to `take(t)`; a fault is placed
// at the reader's line (a worker's reader over a piece counts from where its
// piece starts).
template <class Take>
void forEachDataTriangle(TextReader& data, TriangleSource source, TriangleLines& lines, Take&& take) {
  Triangle t;
  try {
    while (!data.atEnd()) {
      if (readDataTriangle(data, source, lines, t)) take(t);
    }
  } catch (const Fault& f) {
    rethrowPlaced(f, data.name(), data.lineNumber());
  }
}

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_DATA_TRIANGLES_H_
