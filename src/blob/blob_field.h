#ifndef MORWENTH_BLOB_BLOB_FIELD_H_
#define MORWENTH_BLOB_BLOB_FIELD_H_

// POV-Ray's blob field: each component adds strength (1 - (d / radius)^2)^2
// at distance d below its radius and nothing from there on; the surface is
// where the sum equals the threshold, the inside where it is above.
//
// Sums run over the components in rising index order and skip those that
// add nothing, so every place that sums the same point over any list that
// holds all components reaching it gets the same bits.

#include <cstdint>
#include <span>

#include "blob/blob_component.h"

namespace morwenth {

// The threshold the POV-Ray road writes in every blob block.
constexpr double kBlobThreshold = 0.5;

// What component `c` adds at a point whose offsets from its centre are dx,
// dy, dz (0 from its radius on).
inline double blobContribution(const BlobComponent& c, double dx, double dy, double dz) {
  const double d2 = dx * dx + dy * dy + dz * dz;
  const double r = c.radius;
  if (!(d2 < r * r)) return 0;
  const double q = 1 - d2 / (r * r);
  return c.strength * q * q;
}

// The field at (x, y, z) from the components `refs` picks.
double blobFieldAt(std::span<const BlobComponent> components, std::span<const std::uint32_t> refs, double x, double y,
                   double z);

// The unit vector against the field's gradient at (x, y, z): out of the
// blob on its surface. {0, 0, 0} where the gradient is 0.
void blobOutwardAt(std::span<const BlobComponent> components, std::span<const std::uint32_t> refs, double x, double y,
                   double z, double out[3]);

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BLOB_FIELD_H_
