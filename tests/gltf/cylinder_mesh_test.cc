// The branch shapes are closed and wound outward, counter-clockwise seen
// from outside as glTF's front faces are, however they are placed: their
// materials show only front faces, so a triangle wound inward would be a
// hole in every reader that culls back faces.

#include "gltf/cylinder_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glb/vertex_weld.h"

namespace morwenth {
namespace {

Vec3d asVec(const float* p) { return {p[0], p[1], p[2]}; }

// The triangles of `shape` placed at `place` whose turn (by the right-hand
// rule) points into the shape (against the way from the placed `inside` to
// the triangle's centre) or against any of its corners' normals. Both unit
// shapes are convex, so a point inside sees every face from behind.
std::vector<std::string> inwardTriangles(const BranchShape& shape, const BranchPlace& place, const Vec3d& inside) {
  VertexBlock placed;
  putPlacedShape(shape, placed, place);
  const Vec3d& s = place.scale;
  const Vec3d centre = place.translation + place.rotation * Vec3d{s.x * inside.x, s.y * inside.y, s.z * inside.z};
  std::vector<std::string> wrong;
  for (std::uint32_t t = 0; t < shape.indices; t += 3) {
    Vec3d corner[3], normal[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
      const WeldVertex& v = placed.vertices[shape.triangles[t + k]];
      corner[k] = asVec(v.position);
      normal[k] = asVec(v.normal);
    }
    const Vec3d turn = cross(corner[1] - corner[0], corner[2] - corner[0]);
    bool out = dot(turn, (1.0 / 3) * (corner[0] + corner[1] + corner[2]) - centre) > 0;
    for (const Vec3d& n : normal) out = out && dot(turn, n) > 0;
    if (!out) wrong.push_back("triangle " + std::to_string(t / 3));
  }
  return wrong;
}

TEST(CylinderMesh, EveryTriangleOfABranchIsWoundOutwardWhereverItIsPlaced) {
  // Radius (twice the scale across), length or scale along, turns, place.
  const struct {
    const char* name;
    float across, along;
    Point3 turn1, turn2, translation;
  } places[] = {
      {"upright", 1, 1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {"turned, moved, long and thin", 0.2f, 4, {30, -50, 20}, {-10, 70, 5}, {3, -2, 7}},
      // An odd number of axes turned over would turn it inside out.
      {"a negative length", 0.5f, -2, {30, -50, 20}, {0, 0, 0}, {1, 1, 1}},
      {"a negative radius and length", -0.5f, -2, {0, 45, 0}, {0, 0, 0}, {0, 0, 0}},
      {"a negative radius", -0.5f, 2, {10, 0, 80}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    CylinderValues values;
    values.radius = p.across;
    values.length = p.along;
    values.rotation1 = p.turn1;
    values.rotation2 = p.turn2;
    values.translation = p.translation;
    EXPECT_EQ(inwardTriangles(unitCylinder(), placeCylinder(values), {0, 0.5, 0}), std::vector<std::string>{})
        << "cylinder";
    // output.pov's scale: across on x, along on y, across again or not on z.
    for (const float z : {p.across, -p.across}) {
      EXPECT_EQ(inwardTriangles(unitEllipsoid(), placeEllipsoid(values, p.across, p.along, z), {0, 1, 0}),
                std::vector<std::string>{})
          << "ellipsoid, scale z " << z;
    }
  }
}

}  // namespace
}  // namespace morwenth
