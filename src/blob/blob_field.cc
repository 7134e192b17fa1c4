#include "blob/blob_field.h"

#include <cmath>

namespace morwenth {

double blobFieldAt(std::span<const BlobComponent> components, std::span<const std::uint32_t> refs, double x, double y,
                   double z) {
  double sum = 0;
  for (const std::uint32_t i : refs) {
    const BlobComponent& c = components[i];
    sum += blobContribution(c, x - c.x, y - c.y, z - c.z);
  }
  return sum;
}

void blobOutwardAt(std::span<const BlobComponent> components, std::span<const std::uint32_t> refs, double x, double y,
                   double z, double out[3]) {
  // -grad of s (1 - d2 / r2)^2 is 4 s (1 - d2 / r2) (p - centre) / r2.
  double g[3] = {0, 0, 0};
  for (const std::uint32_t i : refs) {
    const BlobComponent& c = components[i];
    const double d[3] = {x - c.x, y - c.y, z - c.z};
    const double d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double r2 = static_cast<double>(c.radius) * c.radius;
    if (!(d2 < r2)) continue;
    // In double: 4 s alone passes the range of a single from a strength of
    // about 8.5e37.
    const double k = 4.0 * c.strength * (1 - d2 / r2) / r2;
    for (int a = 0; a < 3; ++a) g[a] += k * d[a];
  }
  // Every part is below 4 s d / r2 with d < r, at most about 1e84 for
  // singles a component can hold, so the squares stay in the double range.
  const double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
  for (int a = 0; a < 3; ++a) out[a] = length > 0 ? g[a] / length : 0;
}

}  // namespace morwenth
