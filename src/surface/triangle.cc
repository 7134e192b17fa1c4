#include "surface/triangle.h"

#include <cmath>

#include "common/number_text.h"

namespace morwenth {

namespace {

// floor(v × 10^5) / 10^5 worked out in double and only then stored, so the
// quotient it is given is never rounded to a single first.
float cutTo5Decimals(double v) { return single(floorOf(v * 100000.0) / 100000.0); }

}  // namespace

Triangle cutCorners(const Triangle& t) {
  Triangle cut;
  for (std::size_t i = 0; i < t.v.size(); ++i)
    cut.v[i] = {cutTo4(t.v[i].x), cutTo4(t.v[i].y), cutTo4(t.v[i].z)};
  return cut;
}

std::optional<Vertex> patchNormal(const Triangle& cut) {
  const double x1 = cut.v[0].x, y1 = cut.v[0].y, z1 = cut.v[0].z;
  const double x2 = cut.v[1].x, y2 = cut.v[1].y, z2 = cut.v[1].z;
  const double x3 = cut.v[2].x, y3 = cut.v[2].y, z3 = cut.v[2].z;
  const float nx = single(y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2));
  const float ny = single(-x1 * (z2 - z3) - x2 * (z3 - z1) - x3 * (z1 - z2));
  const float nz = single(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
  const double sx = nx, sy = ny, sz = nz;
  const float length = single(std::sqrt(sx * sx + sy * sy + sz * sz));
  if (length == 0) return std::nullopt;
  const double against = -static_cast<double>(length);
  return Vertex{cutTo5Decimals(sx / against), cutTo5Decimals(sy / against), cutTo5Decimals(sz / against)};
}

}  // namespace morwenth
