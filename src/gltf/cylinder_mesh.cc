#include "gltf/cylinder_mesh.h"

#include <cmath>
#include <numbers>

namespace morwenth {

namespace {

struct UnitVertex {
  Vec3d position, normal;
};

// The unit cylinder, worked out once.
const std::array<UnitVertex, kCylinderVertices>& unitVertices() {
  static const std::array<UnitVertex, kCylinderVertices> vertices = [] {
    std::array<UnitVertex, kCylinderVertices> v{};
    for (int k = 0; k < kCylinderSides; ++k) {
      const double a = 2.0 * std::numbers::pi * k / kCylinderSides;
      const Vec3d rim{std::cos(a), 0, std::sin(a)};
      const Vec3d top = rim + Vec3d{0, 1, 0};
      v[static_cast<std::size_t>(k)] = {rim, rim};
      v[static_cast<std::size_t>(kCylinderSides + k)] = {top, rim};
      v[static_cast<std::size_t>(2 * kCylinderSides + 1 + k)] = {rim, {0, -1, 0}};
      v[static_cast<std::size_t>(3 * kCylinderSides + 2 + k)] = {top, {0, 1, 0}};
    }
    v[2 * kCylinderSides] = {{0, 0, 0}, {0, -1, 0}};
    v[3 * kCylinderSides + 1] = {{0, 1, 0}, {0, 1, 0}};
    return v;
  }();
  return vertices;
}

// Counter-clockwise seen from outside, as glTF's front faces are.
const std::array<std::uint32_t, kCylinderIndices>& unitIndices() {
  static const std::array<std::uint32_t, kCylinderIndices> indices = [] {
    std::array<std::uint32_t, kCylinderIndices> i{};
    std::size_t n = 0;
    const auto s = static_cast<std::uint32_t>(kCylinderSides);
    const std::uint32_t bottomCentre = 2 * s, topCentre = 3 * s + 1;
    for (std::uint32_t k = 0; k < s; ++k) {
      const std::uint32_t next = (k + 1) % s;
      for (std::uint32_t v : {k, s + k, next, next, s + k, s + next}) i[n++] = v;
      for (std::uint32_t v : {bottomCentre, bottomCentre + 1 + k, bottomCentre + 1 + next}) i[n++] = v;
      for (std::uint32_t v : {topCentre, topCentre + 1 + next, topCentre + 1 + k}) i[n++] = v;
    }
    return i;
  }();
  return indices;
}

Vec3f asFloats(Vec3d v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

}  // namespace

CylinderPlace placeCylinder(const CylinderValues& values) {
  CylinderPlace p;
  p.translation = gltfFromPov(values.translation);
  p.rotation = gltfRotation(values.rotation2) * gltfRotation(values.rotation1);
  p.radius = values.radius / 2.0;
  p.length = values.length;
  return p;
}

void putUnitCylinder(VertexBlock& to) {
  for (const UnitVertex& v : unitVertices()) to.put(asFloats(v.position), asFloats(v.normal));
}

void putCylinderIndices(std::uint32_t* to, std::uint32_t first) {
  for (std::uint32_t i : unitIndices()) *to++ = first + i;
}

void putPlacedCylinder(VertexBlock& to, const CylinderPlace& place) {
  const Matrix3& r = place.rotation;
  for (const UnitVertex& v : unitVertices()) {
    const Vec3d scaled{place.radius * v.position.x, place.length * v.position.y, place.radius * v.position.z};
    to.put(asFloats(place.translation + r * scaled), asFloats(r * v.normal));
  }
}

InstanceRecord instanceOf(const CylinderPlace& place) {
  const std::array<double, 4> q = quaternionOf(place.rotation);
  InstanceRecord r;
  r.translation = asFloats(place.translation);
  r.rotation = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3])};
  r.scale = {static_cast<float>(place.radius), static_cast<float>(place.length), static_cast<float>(place.radius)};
  return r;
}

}  // namespace morwenth
