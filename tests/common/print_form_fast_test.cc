#include "common/print_form_fast.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/number_text.h"

namespace morwenth {
namespace {

std::string fastForm(float x) {
  char text[kFastFormRoom];
  return std::string(text, writePrintFormFast(text, x));
}

// Counts the values whose fast form differs from the module's, showing the
// first few.
struct Comparison {
  long checked = 0;
  long differing = 0;
  void check(float x) {
    ++checked;
    const std::string fast = fastForm(x), module = printForm(x);
    if (fast != module && ++differing <= 5)
      ADD_FAILURE() << std::hexfloat << x << ": fast [" << fast << "], module [" << module << "]";
  }
};

TEST(PrintFormFast, KnownForms) {
  struct Case {
    float x;
    const char* form;
  } cases[] = {
      {0.0f, " 0 "},           {-0.0f, " 0 "},           {1.0f, " 1 "},
      {-1.5f, "-1.5 "},        {0.5f, " .5 "},           {-0.25f, "-.25 "},
      {100.0f, " 100 "},       {1.3333333f, " 1.333333 "}, {0.0001f, " .0001 "},
      {0.0000001f, " .0000001 "}, {0.00000015f, " 1.5E-07 "}, {0.0123f, " .0123 "},
      {10.0f / 255.0f, " 3.921569E-02 "}, {1.0f / 255.0f, " 3.921569E-03 "},
      {1234.5625f, " 1234.563 "},  // an exact tie goes away from zero
      {-1234.5625f, "-1234.563 "}, {0.70710677f, " .7071068 "}, {0.7071f, " .7071 "},
      {9999999.0f, " 9999999 "},   {8388607.5f, " 8388608 "},  {1e7f, " 1E+07 "},
      {0.99999994f, " .9999999 "}, {1.9f, " 1.9 "},            {57.295f, " 57.295 "},
  };
  for (const Case& c : cases) EXPECT_EQ(fastForm(c.x), c.form) << std::hexfloat << c.x;
}

TEST(PrintFormFast, AgreesWithTheModuleAcrossTheSingles) {
  Comparison compare;
  // Every single in a window around each power of ten, where the digit
  // count and the form change.
  for (int k = -12; k <= 8; ++k) {
    const float edge = static_cast<float>(std::pow(10.0, k));
    const auto bits = std::bit_cast<std::uint32_t>(edge);
    for (std::uint32_t b = bits - 3000; b <= bits + 3000; ++b) {
      compare.check(std::bit_cast<float>(b));
      compare.check(-std::bit_cast<float>(b));
    }
  }
  // Every value a four-decimal cut gives from -50 to 50, and the five-decimal
  // cuts a normal component takes.
  for (long k = -500000; k <= 500000; ++k) compare.check(single(static_cast<double>(k) / 10000.0));
  for (long k = -100000; k <= 100000; k += 3) compare.check(single(static_cast<double>(k) / 100000.0));
  // Exact ties at the eighth digit, and any bit pattern at all.
  for (long k = 1; k < 200000; k += 7) compare.check(static_cast<float>(k) + 0.5f);
  std::mt19937 random(20261220);
  for (int i = 0; i < 1000000; ++i) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(x)) compare.check(x);
  }
  EXPECT_EQ(compare.differing, 0) << "of " << compare.checked;
}

TEST(PrintFormFast, AgreesWithTheFullDecimalExpansion) {
  // The module's own yardstick, on a sample of the fast road's range.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> pick(std::bit_cast<std::uint32_t>(1e-10f),
                                                    std::bit_cast<std::uint32_t>(8388607.0f));
  for (int i = 0; i < 100000; ++i) {
    const float x = std::bit_cast<float>(pick(random));
    ASSERT_EQ(fastForm(x), stringFormExact(x) + " ") << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace morwenth
