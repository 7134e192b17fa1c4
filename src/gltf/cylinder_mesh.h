#ifndef MORWENTH_GLTF_CYLINDER_MESH_H_
#define MORWENTH_GLTF_CYLINDER_MESH_H_

// A branch segment as glTF geometry: POV-Ray's capped cylinder from the
// segment's origin to its length along y, with half the translation's radius,
// turned by the two rotations and moved by the translation, all through the
// mirror into glTF's axes.
//
// Sides: 16, the corners on the true circle. The outline of a 16-sided
// prism is between cos(11.25 degrees) = 98.1% and 100% of the cylinder's
// width (99.4% on average), under a pixel for any branch narrower than 50
// pixels in the picture; 12 sides would lose 3.4%, and 24 would add half
// again to every branch's bytes. Each cap is a fan round a centre vertex,
// so the ends of the segment stand in the file as they are.

#include <array>
#include <cstdint>

#include "gltf/glb_writer.h"
#include "gltf/gltf_axes.h"
#include "lsystem/cylinder_line.h"

namespace morwenth {

constexpr int kCylinderSides = 16;
// Side rings (their own normals), then each cap's centre and ring.
constexpr std::uint32_t kCylinderVertices = 4 * kCylinderSides + 2;
constexpr std::uint32_t kCylinderIndices = 12 * kCylinderSides;

// Where a segment stands in glTF's axes: the unit cylinder (radius 1, from
// y 0 to y 1) scaled, turned and moved.
struct CylinderPlace {
  Vec3d translation;  // the base's centre
  Matrix3 rotation;
  double radius = 0;  // POV-Ray's: half the translation's
  double length = 0;
};
CylinderPlace placeCylinder(const CylinderValues& values);

// The unit cylinder's vertices into `to`.
void putUnitCylinder(VertexBlock& to);
// Its indices, each raised by `first` (the cylinder's first vertex).
void putCylinderIndices(std::uint32_t* to, std::uint32_t first);
// The placed cylinder's vertices into `to`, in the unit cylinder's order.
void putPlacedCylinder(VertexBlock& to, const CylinderPlace& place);
// The instance that draws the unit cylinder at the place.
InstanceRecord instanceOf(const CylinderPlace& place);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_CYLINDER_MESH_H_
