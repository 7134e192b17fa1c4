/*
 * Does the matrix, quaternion and colour arithmetic behind the move into glTF's frame.
 * gltfRotation multiplies three single-axis turns into one matrix, and quaternionOf reduces such a
 * matrix to four numbers. The functions keep no state, so they may be called in any order.
 */
#include "gltf/gltf_axes.h"

#include <cmath>
#include <numbers>

namespace morwenth {

double length(const Vec3d& a) { return std::sqrt(dot(a, a)); }

Vec3d operator*(const Matrix3& m, Vec3d v) {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix3 operator*(const Matrix3& a, const Matrix3& b) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

Matrix3 aboutX(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
Matrix3 aboutY(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
Matrix3 aboutZ(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

}  // namespace

Matrix3 gltfRotation(const Point3& povDegrees) {
  // The rightmost factor acts on a vector first, hence x, y, z read from right to left. With <90,
  // 0, 0> the point (0, 1, 0) goes to (0, 0, -1).
  return aboutZ(radians(povDegrees.z)) * aboutY(-radians(povDegrees.y)) * aboutX(-radians(povDegrees.x));
}

std::array<double, 4> quaternionOf(const Matrix3& m) {
  const double trace = m[0][0] + m[1][1] + m[2][2];
  std::array<double, 4> q{};
  // Each branch divides by four times a component that is at least about 0.5 in size, so s stays
  // near 2 or above; m must be a pure rotation for this. A half turn about x, diag(1, -1, -1), has
  // trace -1 and takes the second branch: s = 4, giving (1, 0, 0, 0).
  if (trace > 0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s};
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
    q = {0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
  } else if (m[1][1] > m[2][2]) {
    const double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
    q = {(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
    q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s};
  }
  // One of the two signs, so equal turns give equal numbers.
  if (q[3] < 0) q = {-q[0], -q[1], -q[2], -q[3]};
  const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

float linearFromDisplay(float value) {
  const double v = value;
  if (v <= 0) return 0;
  if (v >= 1) return 1;
  // The result is computed in double and narrowed once; 0.6 gives about 0.319.
  return static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
}

}  // namespace morwenth
