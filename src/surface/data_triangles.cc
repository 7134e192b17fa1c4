#include "surface/data_triangles.h"

#include <array>

#include "surface/polygon_data.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

Point3 polygonVertex(const std::string& line) {
  const VertexNumbers n = parseVertexText(line);
  return {single(n.a), single(-n.b), single(n.c + 1)};
}

// The second or third line of a group.
const std::string& readGroupLine(TextReader& data, std::string& line) {
  if (data.atEnd())
    faultAt(data.name(), 0,
            "ends after line " + std::to_string(data.lineNumber()) + ", inside a triangle (three vertex lines each)");
  data.readLine(line);
  return line;
}

Point3 asRead(const VertexNumbers& n) { return {single(n.a), single(n.b), single(n.c)}; }

}  // namespace

bool readDataTriangle(TextReader& data, TriangleSource source, TriangleLines& lines, Triangle& t) {
  if (source == TriangleSource::polygonData) {
    // Only the first line of a group may be passed over; the other two are
    // vertex lines whatever they hold.
    // Each line is read as it comes, so a fault names the line that holds it.
    data.readLine(lines.first);
    if (isPassedOver(lines.first)) return false;
    t.v[0] = polygonVertex(lines.first);
    t.v[1] = polygonVertex(readGroupLine(data, lines.second));
    t.v[2] = polygonVertex(readGroupLine(data, lines.third));
    return true;
  }
  data.readLine(lines.first);
  if (lines.first.empty()) return false;  // a "{" line is split like any other here
  t = lineTriangle(lines.first, lines.texts);
  return true;
}

Triangle lineTriangle(std::string& line, TriangleTexts& texts) {
  const std::array<VertexNumbers, 3> corners = triangleLineNumbers(line, texts);
  return {{asRead(corners[0]), asRead(corners[1]), asRead(corners[2])}};
}

Triangle plainLineTriangle(const std::array<double, 9>& n) {
  return {{Point3{single(n[0]), single(n[1]), single(n[2])}, Point3{single(n[3]), single(n[4]), single(n[5])},
           Point3{single(n[6]), single(n[7]), single(n[8])}}};
}

}  // namespace morwenth
