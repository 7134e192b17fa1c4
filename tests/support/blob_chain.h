#ifndef MORWENTH_TESTS_SUPPORT_BLOB_CHAIN_H_
#define MORWENTH_TESTS_SUPPORT_BLOB_CHAIN_H_

// A branch as the generator's blob files hold one: components that overlap
// their neighbours along a bent line, the shape whose surface the blob tests
// find and bound.

#include <cmath>
#include <vector>

#include "blob/blob_component.h"

namespace morwenth::testkit {

// `count` components of radius `r` along a bent line, `step` radii apart.
inline std::vector<BlobComponent> chain(int count, float r, double step) {
  std::vector<BlobComponent> out;
  for (int i = 0; i < count; ++i) {
    const double t = i * step * r;
    out.push_back({static_cast<float>(t), static_cast<float>(0.8 * std::sin(t)), static_cast<float>(0.3 * t), r, 1});
  }
  return out;
}

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_BLOB_CHAIN_H_
