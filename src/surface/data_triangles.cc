#include "surface/data_triangles.h"

#include <array>

#include "common/number_text.h"
#include "common/polygon_data.h"

namespace morwenth {

namespace {

Vertex polygonVertex(const std::string& line) {
  const VertexNumbers n = parseVertexText(line);
  return {single(n.a), single(-n.b), single(n.c + 1)};
}

Vertex asRead(const VertexNumbers& n) { return {single(n.a), single(n.b), single(n.c)}; }

}  // namespace

HeightRange scanDataHeights(Run& run, const std::string& dataFileName, TriangleSource source) {
  return source == TriangleSource::polygonData ? scanPolygonHeights(run, dataFileName)
                                               : scanTriangleHeights(run, dataFileName);
}

bool readDataTriangle(TextReader& data, TriangleSource source, TriangleLines& lines, Triangle& t) {
  if (source == TriangleSource::polygonData) {
    // Only the first line of a group may be passed over; the other two are
    // vertex lines whatever they hold.
    data.readLine(lines.first);
    if (isPassedOver(lines.first)) return false;
    data.readLine(lines.second);
    data.readLine(lines.third);
    t.v = {polygonVertex(lines.first), polygonVertex(lines.second), polygonVertex(lines.third)};
    return true;
  }
  data.readLine(lines.first);
  if (lines.first.empty()) return false;  // a "{" line is split like any other here
  const std::array<VertexNumbers, 3> corners = triangleLineNumbers(lines.first, lines.texts);
  t.v = {asRead(corners[0]), asRead(corners[1]), asRead(corners[2])};
  return true;
}

}  // namespace morwenth
