#ifndef MORWENTH_SURFACE_TRIANGLE_H_
#define MORWENTH_SURFACE_TRIANGLE_H_

// A triangle of a data file and the two rules every tracer's output of it
// shares: the corners cut to four decimals and the unit normal of the cut
// corners. Both are exact single arithmetic, so the ViVid patches and the
// POV-Ray mesh of one file hold the very same numbers.

#include <array>
#include <optional>

#include "base/point3.h"

namespace morwenth {

// The two kinds of data file whose triangles the surface roads read.
enum class TriangleSource {
  polygonData,   // three vertex lines a triangle
  triangleData,  // one triangle a line
};

// The three corners in the order of their lines.
struct Triangle {
  std::array<Point3, 3> v;
};

// Every corner coordinate cut to four decimals, toward minus infinity.
Triangle cutCorners(const Triangle& t);

// The normal a patch carries, worked out from the cut corners: the cross
// product (V2 - V1) x (V3 - V1) turned round, divided by its length and cut
// to five decimals. Nothing for a triangle whose normal has length 0.
std::optional<Point3> patchNormal(const Triangle& cut);

// The same unit normal, not cut: each component the single nearest to it.
// Smoothing sums these, so the cut is made once, on the mean.
std::optional<Point3> unitNormal(const Triangle& cut);

// A normal component as the patches write it: cut to five decimals toward
// minus infinity, worked out in double and only then stored, so the value it
// is given is never rounded to a single first.
float cutNormalComponent(double v);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_TRIANGLE_H_
