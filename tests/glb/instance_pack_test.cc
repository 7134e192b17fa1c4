// The exponential filter's mantissas are as short as the error they are
// given allows: every number of a list, encoded by meshoptimizer and
// decoded as the extension says, within that error, and one bit fewer not.

#include "glb/instance_pack.h"

#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/glb_reader.h"

namespace morwenth {
namespace {

// The largest error of `values` (vectors of three) through the filter.
double largestError(const std::vector<float>& values, int bits) {
  std::string bytes(values.size() * 4, '\0');
  meshopt_encodeFilterExp(bytes.data(), values.size() / 3, 12, bits, values.data());
  testkit::decodeExponents(bytes, 12);
  std::vector<float> back(values.size());
  std::memcpy(back.data(), bytes.data(), bytes.size());
  double error = 0;
  for (std::size_t i = 0; i < values.size(); ++i) error = std::max(error, std::fabs(double{back[i]} - values[i]));
  return error;
}

TEST(InstancePack, MantissasHoldTheirListsWithinTheErrorAndNoFewerDo) {
  const struct {
    double largest, error;
  } cases[] = {{16.28, 7.5e-4 / 2}, {6.03, 2.9e-4}, {0.9, 1e-5}, {1000, 0.01}, {0.001, 1e-9}, {3e5, 0.5}};
  std::mt19937 random(7);
  for (const auto& c : cases) {
    SCOPED_TRACE("up to " + std::to_string(c.largest) + " within " + std::to_string(c.error));
    std::uniform_real_distribution<double> any(-c.largest, c.largest);
    std::vector<float> values;
    for (int i = 0; i < 3000; ++i) values.push_back(static_cast<float>(any(random)));
    values.insert(values.end(), 3, static_cast<float>(c.largest));
    const int bits = mantissaBits(c.largest, c.error);
    EXPECT_LE(filterError(c.largest, bits), c.error);
    EXPECT_LE(largestError(values, bits), filterError(c.largest, bits));
    EXPECT_GT(largestError(values, bits - 1), c.error);
  }
  EXPECT_EQ(mantissaBits(0, 1e-3), 1);  // nothing but zeros
  EXPECT_EQ(mantissaBits(1, 0), 24);    // no error allowed: as many as there are
  EXPECT_EQ(mantissaBits(1e30, 1e-30), 24);
}

}  // namespace
}  // namespace morwenth
