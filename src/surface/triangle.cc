/*
 * Puts a triangle's corners in the form a road writes and works out normals from whatever corners
 * it is given. patchNormal and unitNormal share crossProduct and differ only in the last rounding,
 * so they agree on which triangles are degenerate. Neither cuts the corners, so a caller that
 * wants cut ones calls writtenCorners or cutCorners first.
 */
#include "surface/triangle.h"

#include <cmath>

#include "text/number_text.h"

namespace morwenth {

namespace {

// The cross product (V2 - V1) x (V3 - V1) of the written corners, each
// component stored as a single, and its length stored as a single.
struct CrossProduct {
  double x = 0, y = 0, z = 0;
  float length = 0;
};

CrossProduct crossProduct(const Triangle& t) {
  const double x1 = t.v[0].x, y1 = t.v[0].y, z1 = t.v[0].z;
  const double x2 = t.v[1].x, y2 = t.v[1].y, z2 = t.v[1].z;
  const double x3 = t.v[2].x, y3 = t.v[2].y, z3 = t.v[2].z;
  const float nx = single(y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2));
  const float ny = single(-x1 * (z2 - z3) - x2 * (z3 - z1) - x3 * (z1 - z2));
  const float nz = single(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
  const double sx = nx, sy = ny, sz = nz;
  return {sx, sy, sz, single(std::sqrt(sx * sx + sy * sy + sz * sz))};
}

}  // namespace

// The floor moves negatives away from zero: 0.123456 gives 0.12345, but -0.123456 gives -0.12346.
float cutNormalComponent(double v) { return single(floorOf(v * 100000.0) / 100000.0); }

Triangle cutCorners(const Triangle& t) {
  Triangle cut;
  for (std::size_t i = 0; i < t.v.size(); ++i) cut.v[i] = {cutTo4(t.v[i].x), cutTo4(t.v[i].y), cutTo4(t.v[i].z)};
  return cut;
}

Triangle writtenCorners(const Triangle& t, CornerForm form) { return form == CornerForm::cut ? cutCorners(t) : t; }

std::optional<Point3> patchNormal(const Triangle& corners) {
  const CrossProduct n = crossProduct(corners);
  if (n.length == 0) return std::nullopt;
  // The minus sign turns the normal round: corners (0,0,0), (1,0,0), (0,1,0) have cross product z
  // = 1 and give z = -1.
  const double against = -static_cast<double>(n.length);
  return Point3{cutNormalComponent(n.x / against), cutNormalComponent(n.y / against),
                cutNormalComponent(n.z / against)};
}

std::optional<Point3> unitNormal(const Triangle& corners) {
  const CrossProduct n = crossProduct(corners);
  if (n.length == 0) return std::nullopt;
  const double against = -static_cast<double>(n.length);
  return Point3{single(n.x / against), single(n.y / against), single(n.z / against)};
}

}  // namespace morwenth
