/*
 * Cuts the corners first and takes the normal from them, so cutting can make a triangle
 * degenerate.
 */
#include "surface/surface_triangle.h"

namespace morwenth {

SurfaceTriangle flatTriangle(const Triangle& t, int colour) {
  SurfaceTriangle s;
  s.colour = colour;
  s.written = cutCorners(t);
  s.normal = patchNormal(s.written);
  if (s.normal) s.corners = {*s.normal, *s.normal, *s.normal};
  return s;
}

}  // namespace morwenth
