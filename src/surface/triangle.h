#ifndef MORWENTH_SURFACE_TRIANGLE_H_
#define MORWENTH_SURFACE_TRIANGLE_H_

// A triangle of a data file and the two rules every output of it shares:
// the corners as written (cut to four decimals for the tracers' text, as
// read for glTF) and the unit normal of those corners. Both are exact
// single arithmetic, so the ViVid patches and the POV-Ray mesh of one file
// hold the very same numbers.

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

// How a road writes a data file's corners: cut, as the tracers' text holds
// them, or as read (each number the single nearest its text), which a file
// of singles keeps whole.
enum class CornerForm { cut, asRead };

// The corners as a road of that form writes them.
Triangle writtenCorners(const Triangle& t, CornerForm form);

// The normal a patch carries, worked out from the corners as written: the cross
// product (V2 - V1) x (V3 - V1) turned round, divided by its length and cut
// to five decimals. Nothing for a triangle whose normal has length 0.
std::optional<Point3> patchNormal(const Triangle& corners);

// The same unit normal, not cut: each component the single nearest to it.
// Smoothing sums these, so the cut is made once, on the mean.
std::optional<Point3> unitNormal(const Triangle& corners);

// A normal component as the patches write it: cut to five decimals toward
// minus infinity, worked out in double and only then stored, so the value it
// is given is never rounded to a single first.
float cutNormalComponent(double v);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_TRIANGLE_H_
