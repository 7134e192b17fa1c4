#ifndef MORWENTH_GLTF_CYLINDER_MESH_H_
#define MORWENTH_GLTF_CYLINDER_MESH_H_

// A branch segment as glTF geometry, in the shape POV-Ray draws it: a unit
// shape (a table of vertices and triangles, made once) scaled, turned by the
// line's two rotations and moved by its translation, all through the mirror
// into glTF's axes.
//
// output.inc: POV-Ray's capped cylinder, from the segment's origin to its
// length along y, with half the translation's radius. Sides: 16, the
// corners on the true circle. The outline of a 16-sided prism is between
// cos(11.25 degrees) = 98.1% and 100% of the cylinder's width (99.4% on
// average), under a pixel for any branch narrower than 50 pixels in the
// picture; 12 sides would lose 3.4%, and 24 would add half again to every
// branch's bytes. Each cap is a fan round a centre vertex, so the ends of
// the segment stand in the file as they are.
//
// output.pov: the scene draws its l_base as the sphere of radius 0.75 at
// (0, 0.75, 0), scaled by the line's scale: an ellipsoid from the origin to
// the segment's length, as wide as the scale says (twice the cylinder's
// width). 16 slices and 8 stacks, the poles first.

#include <array>
#include <cstdint>

#include "glb/glb_writer.h"
#include "gltf/gltf_axes.h"
#include "lsystem/cylinder_line.h"

namespace morwenth {

// A unit shape: its vertices and its triangles' indices.
struct BranchShape {
  std::uint32_t vertices = 0;
  std::uint32_t indices = 0;
  const Vec3d* positions = nullptr;
  const Vec3d* normals = nullptr;
  const std::uint32_t* triangles = nullptr;
  Vec3d reach;  // the largest distance of a vertex from the origin along each axis
};

// Radius 1, from y 0 to y 1; vertex 2 * 16 the base's centre, 3 * 16 + 1
// the top's.
const BranchShape& unitCylinder();
// Radius 1 round (0, 1, 0); vertex 0 the pole at the origin, 1 the other.
const BranchShape& unitEllipsoid();

// Where a segment stands in glTF's axes: the unit shape scaled, turned and
// moved.
struct BranchPlace {
  Vec3d translation;
  Matrix3 rotation{};
  Vec3d scale;
};
// For output.inc: the cylinder of the translation's radius and length.
BranchPlace placeCylinder(const CylinderValues& values);
// For output.pov: the l_base sphere, scaled by the line's scale (`scaleZ`
// its third number, which the translations do not read).
BranchPlace placeEllipsoid(const CylinderValues& values, float scaleX, float scaleY, float scaleZ);
// The scales of those places alone, without their turns.
Vec3d cylinderScale(const CylinderValues& values);
Vec3d ellipsoidScale(float scaleX, float scaleY, float scaleZ);

// Whether the shape scaled by `scale` and moved to `translation` (glTF's
// axes), however turned, has every vertex and normal a finite single: no
// axis scaled to 0, nothing so far out that a coordinate could pass the
// range of a single. A shape that fails has nothing to draw (or nothing a
// glTF file can hold) and is left out. Without the turn, so it is decided
// cheaply as the line is read; the shape drawn at the place later then
// holds nothing a glTF file cannot.
bool drawable(const BranchShape& shape, const Vec3d& translation, const Vec3d& scale);

// The unit shape's vertices into `to`.
void putUnitShape(const BranchShape& shape, VertexBlock& to);
// The placed shape's vertices into `to`, in the unit shape's order.
void putPlacedShape(const BranchShape& shape, VertexBlock& to, const BranchPlace& place);
// The box of the placed shape's vertices, the very points putPlacedShape
// writes, into `to`: where an instance of the shape draws.
void takePlacedBounds(const BranchShape& shape, const BranchPlace& place, Bounds& to);
// The instance that draws the unit shape at the place.
InstanceRecord instanceOf(const BranchPlace& place);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_CYLINDER_MESH_H_
