#include "gltf/cylinder_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace morwenth {

namespace {

constexpr int kSides = 16;
constexpr int kStacks = 8;

// A unit shape's tables, made once.
struct ShapeTables {
  std::vector<Vec3d> positions, normals;
  std::vector<std::uint32_t> triangles;
  BranchShape shape;
  void seal() {
    Vec3d reach;
    for (const Vec3d& p : positions) {
      reach = {std::max(reach.x, std::fabs(p.x)), std::max(reach.y, std::fabs(p.y)), std::max(reach.z, std::fabs(p.z))};
    }
    shape = {static_cast<std::uint32_t>(positions.size()),
             static_cast<std::uint32_t>(triangles.size()),
             positions.data(),
             normals.data(),
             triangles.data(),
             reach};
  }
  void vertex(Vec3d p, Vec3d n) {
    positions.push_back(p);
    normals.push_back(n);
  }
  // Counter-clockwise seen from outside, as glTF's front faces are.
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { triangles.insert(triangles.end(), {a, b, c}); }
};

// Each rim is stored twice, once with radial normals for the side and once with flat ones for the
// cap, so the edge stays sharp. That makes 4 * 16 + 2 = 66 vertices and 64 triangles.
ShapeTables makeCylinder() {
  ShapeTables t;
  const auto s = static_cast<std::uint32_t>(kSides);
  std::vector<Vec3d> rim;
  for (int k = 0; k < kSides; ++k) {
    const double a = 2.0 * std::numbers::pi * k / kSides;
    rim.push_back({std::cos(a), 0, std::sin(a)});
  }
  for (const Vec3d& r : rim) t.vertex(r, r);
  for (const Vec3d& r : rim) t.vertex(r + Vec3d{0, 1, 0}, r);
  t.vertex({0, 0, 0}, {0, -1, 0});
  for (const Vec3d& r : rim) t.vertex(r, {0, -1, 0});
  t.vertex({0, 1, 0}, {0, 1, 0});
  for (const Vec3d& r : rim) t.vertex(r + Vec3d{0, 1, 0}, {0, 1, 0});
  // The side's rims take 0 to 31, so the base's centre is 32 with its rim at 33 to 48, and the
  // top's centre is 49 with its rim from 50.
  const std::uint32_t bottom = 2 * s, top = 3 * s + 1;
  for (std::uint32_t k = 0; k < s; ++k) {
    const std::uint32_t next = (k + 1) % s;
    t.triangle(k, s + k, next);
    t.triangle(next, s + k, s + next);
    t.triangle(bottom, bottom + 1 + k, bottom + 1 + next);
    t.triangle(top, top + 1 + next, top + 1 + k);
  }
  t.seal();
  return t;
}

ShapeTables makeEllipsoid() {
  ShapeTables t;
  t.vertex({0, 0, 0}, {0, -1, 0});
  t.vertex({0, 2, 0}, {0, 1, 0});
  // Rings from the lower pole up, each kSides round.
  for (int i = 1; i < kStacks; ++i) {
    const double polar = std::numbers::pi * i / kStacks;
    for (int k = 0; k < kSides; ++k) {
      const double a = 2.0 * std::numbers::pi * k / kSides;
      const Vec3d n{std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a)};
      t.vertex(n + Vec3d{0, 1, 0}, n);
    }
  }
  // A constant, so the lambda reads it without a capture.
  constexpr auto s = static_cast<std::uint32_t>(kSides);
  auto at = [](int ring, std::uint32_t k) { return 2 + static_cast<std::uint32_t>(ring - 1) * s + k % s; };
  for (std::uint32_t k = 0; k < s; ++k) {
    t.triangle(0, at(1, k), at(1, k + 1));
    for (int ring = 1; ring + 1 < kStacks; ++ring) {
      t.triangle(at(ring, k), at(ring + 1, k), at(ring, k + 1));
      t.triangle(at(ring, k + 1), at(ring + 1, k), at(ring + 1, k + 1));
    }
    t.triangle(1, at(kStacks - 1, k + 1), at(kStacks - 1, k));
  }
  t.seal();
  return t;
}

Matrix3 turnOf(const CylinderValues& values) { return gltfRotation(values.rotation2) * gltfRotation(values.rotation1); }

// A scale with an odd number of axes turned over (a negative length, say)
// would turn the shape inside out, every triangle wound inward, which
// readers cull as back faces. Both unit shapes are the same under z -> -z,
// so turning z over once more draws the same surface, wound outward.
Vec3d outward(Vec3d s) {
  if (s.x * s.y * s.z < 0) s.z = -s.z;
  return s;
}

Point3 placedPoint(const BranchPlace& place, const Vec3d& p) {
  const Vec3d& s = place.scale;
  return asFloats(place.translation + place.rotation * Vec3d{s.x * p.x, s.y * p.y, s.z * p.z});
}

}  // namespace

const BranchShape& unitCylinder() {
  static const ShapeTables tables = makeCylinder();
  return tables.shape;
}

const BranchShape& unitEllipsoid() {
  static const ShapeTables tables = makeEllipsoid();
  return tables.shape;
}

Vec3d cylinderScale(const CylinderValues& values) {
  const double radius = values.radius / 2.0;
  return {radius, values.length, radius};
}

Vec3d ellipsoidScale(float scaleX, float scaleY, float scaleZ) {
  // The scene's sphere: radius 0.75, centred 0.75 up.
  constexpr double kSphere = 0.75;
  return {kSphere * scaleX, kSphere * scaleY, kSphere * scaleZ};
}

BranchPlace placeCylinder(const CylinderValues& values) {
  return {gltfFromPov(values.translation), turnOf(values), outward(cylinderScale(values))};
}

BranchPlace placeEllipsoid(const CylinderValues& values, float scaleX, float scaleY, float scaleZ) {
  return {gltfFromPov(values.translation), turnOf(values), outward(ellipsoidScale(scaleX, scaleY, scaleZ))};
}

bool drawable(const BranchShape& shape, const Vec3d& translation, const Vec3d& scale) {
  // Half the range of a single: the rounding of a vertex's few terms cannot
  // carry a coordinate under it past the range.
  constexpr double kFarthest = 0x1p127;
  const Vec3d& s = scale;
  if (!(s.x != 0 && s.y != 0 && s.z != 0)) return false;
  const double extent[3] = {std::fabs(s.x) * shape.reach.x, std::fabs(s.y) * shape.reach.y,
                            std::fabs(s.z) * shape.reach.z};
  // Written as a negated "less than" so that NaN, which fails the comparison, is refused too; a
  // NaN scale passes the zero test above and stops here.
  if (!(extent[0] < kFarthest && extent[1] < kFarthest && extent[2] < kFarthest)) return false;
  // A turn moves no vertex further from the translation than this.
  const double reach = std::sqrt(extent[0] * extent[0] + extent[1] * extent[1] + extent[2] * extent[2]);
  for (const double t : {translation.x, translation.y, translation.z}) {
    if (!(std::fabs(t) + reach < kFarthest)) return false;
  }
  // With every axis scaled by a finite non-zero single, a normal through
  // the inverse scale stays finite and of a length above 0.
  return true;
}

void putUnitShape(const BranchShape& shape, VertexBlock& to) {
  for (std::uint32_t i = 0; i < shape.vertices; ++i) to.put(asFloats(shape.positions[i]), asFloats(shape.normals[i]));
}

void putPlacedShape(const BranchShape& shape, VertexBlock& to, const BranchPlace& place) {
  const Matrix3& r = place.rotation;
  const Vec3d& s = place.scale;
  for (std::uint32_t i = 0; i < shape.vertices; ++i) {
    const Vec3d& p = shape.positions[i];
    const Vec3d& n = shape.normals[i];
    // A normal goes through the inverse of the scale, then is made unit again.
    const Vec3d turned = r * Vec3d{n.x / s.x, n.y / s.y, n.z / s.z};
    to.put(placedPoint(place, p), asFloats((1.0 / length(turned)) * turned));
  }
}

void takePlacedBounds(const BranchShape& shape, const BranchPlace& place, Bounds& to) {
  for (std::uint32_t i = 0; i < shape.vertices; ++i) to.take(placedPoint(place, shape.positions[i]));
}

// Readers apply scale, then rotation, then translation, the same order as putPlacedShape, so both
// ways draw the same branch.
InstanceRecord instanceOf(const BranchPlace& place) {
  const std::array<double, 4> q = quaternionOf(place.rotation);
  InstanceRecord r;
  r.translation = asFloats(place.translation);
  r.rotation = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3])};
  r.scale = asFloats(place.scale);
  return r;
}

}  // namespace morwenth
