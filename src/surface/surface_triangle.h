#ifndef MORWENTH_SURFACE_SURFACE_TRIANGLE_H_
#define MORWENTH_SURFACE_SURFACE_TRIANGLE_H_

// A triangle as the writing passes hand it to a road: read, coloured (the
// colour-map entry worked out from the corners as read, so a colour rule's
// fault comes first), its corners in the road's form, and with its
// normals. The corners, the normal and the corners' normals are made once,
// before the road takes them.

#include <array>
#include <optional>

#include "base/point3.h"
#include "surface/triangle.h"

namespace morwenth {

struct SurfaceTriangle {
  Triangle written;  // the corners as the road writes them (see CornerForm)
  int colour = 0;
  // The patch normal; none for a degenerate triangle, which is only
  // counted.
  std::optional<Point3> normal;
  // The normal at each corner: under -smooth the corner's, else the
  // triangle's own.
  std::array<Point3, 3> corners{};
};

// `t` as a road of cut corners takes it without -smooth: every corner the
// triangle's own normal.
SurfaceTriangle flatTriangle(const Triangle& t, int colour);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_SURFACE_TRIANGLE_H_
