#ifndef MORWENTH_GLTF_GLTF_AXES_H_
#define MORWENTH_GLTF_GLTF_AXES_H_

// Points and turns moved into glTF's frame. glTF is right-handed with y up;
// POV-Ray is left-handed with y up, so POV-Ray's (X, Y, Z) is glTF's
// (X, Y, -Z): a mirror, under which a triangle's corner order turns over and
// nothing in the picture is mirrored. The viewer's (x, y, z), z up, is
// POV-Ray's (x, z, y), so glTF's (x, z, -y): a plain rotation.

#include <array>

#include "surface/triangle.h"
#include "viewer/viewer_info.h"

namespace morwenth {

struct Vec3d {
  double x = 0, y = 0, z = 0;
};

inline Vec3d operator+(Vec3d a, Vec3d b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(Vec3d a, Vec3d b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator*(double s, Vec3d a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec3d a, Vec3d b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3d cross(Vec3d a, Vec3d b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(const Vec3d& a);

inline Vec3d gltfFromPov(const Point3& p) { return {p.x, p.y, -static_cast<double>(p.z)}; }
inline Vec3d gltfFromViewer(const Point3& p) { return {p.x, p.z, -static_cast<double>(p.y)}; }

// A point worked out in double as the floats the file holds (a float
// carried through gltfFromViewer comes back unchanged).
inline Point3 asFloats(Vec3d v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// A 3x3 matrix by rows.
using Matrix3 = std::array<std::array<double, 3>, 3>;
Vec3d operator*(const Matrix3& m, Vec3d v);
Matrix3 operator*(const Matrix3& a, const Matrix3& b);

// POV-Ray's "rotate <a, b, c>" (degrees; about x, then y, then z) as it
// turns glTF points: the same turn seen through the mirror, which is
// about z by c, y by -b and x by -a.
Matrix3 gltfRotation(const Point3& povDegrees);

// The unit quaternion (x, y, z, w) of a rotation matrix.
std::array<double, 4> quaternionOf(const Matrix3& m);

// A display (sRGB-encoded) colour value as the linear value glTF holds.
float linearFromDisplay(float value);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_GLTF_AXES_H_
