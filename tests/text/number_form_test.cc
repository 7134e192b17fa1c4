#include "text/number_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/failure.h"
#include "support/sweep_effort.h"
#include "text/number_text.h"

namespace morwenth {
namespace {

constexpr std::uint32_t kEffort = testkit::kSweepStep;

float floatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }
std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// An independent reading of the rule, built on the exact digits the standard
// library prints: round half up on the digit string, then lay it out.
std::string referenceForm(double x, int count, char letter) {
  if (x == 0) return " 0";
  char buffer[1200];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, 1100).ptr;
  const std::string text(buffer, end);  // d.ddd...e+XX, exact
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  int point = std::stoi(text.substr(e + 1)) + 1;
  const bool up = digits[count] >= '5';
  digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++point;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int n = static_cast<int>(digits.size());
  const int exponent = point - n;
  std::string out = x < 0 ? "-" : " ";
  if (exponent > count || exponent < -count || point > count) {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    const int shown = std::abs(point - 1);
    std::string number = std::to_string(shown);
    while (number.size() < 2) number = "0" + number;
    out += std::string(1, letter) + (point - 1 < 0 ? "-" : "+") + number;
  } else if (point <= 0) {
    out += "." + std::string(-point, '0') + digits;
  } else if (point >= n) {
    out += digits + std::string(point - n, '0');
  } else {
    out += digits.substr(0, point) + "." + digits.substr(point);
  }
  return out;
}

// --- String and print forms -------------------------------------------------

struct SingleCase {
  float value;
  const char* form;
};

TEST(StringForm, Singles) {
  const SingleCase cases[] = {
      // The documented examples.
      {0.0f, " 0"},
      {1.0f, " 1"},
      {-1.5f, "-1.5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {100.0f, " 100"},
      {255.0f, " 255"},
      {1.3333333f, " 1.333333"},
      {10000000.0f, " 1E+07"},
      {0.0001f, " .0001"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.0123f, " .0123"},
      {128.0f / 255.0f, " .5019608"},
      {10.0f / 255.0f, " 3.921569E-02"},
      {1.0f / 255.0f, " 3.921569E-03"},
      {1.9f, " 1.9"},
      {0.1f, " .1"},
      {std::nextafter(1.0f, 0.0f), " .9999999"},
      // Exact ties go away from zero, whatever the neighbouring digit.
      {0.00048828125f, " 4.882813E-04"},
      {1048576.5f, " 1048577"},
      {-1048576.5f, "-1048577"},
      {1234.5625f, " 1234.563"},
      {-1234.5625f, "-1234.563"},
      {8388607.5f, " 8388608"},
      // A carry that adds a digit in front.
      {0.01f, " .01"},
      {1e-6f, " .000001"},
      {1e-8f, " 1E-08"},
      {99999997952.0f, " 1E+11"},
      // Where plain form gives way to exponent form.
      {9999999.0f, " 9999999"},
      {12345678.0f, " 1.234568E+07"},
      {99999992.0f, " 9.999999E+07"},
      {1234567.8f, " 1234568"},
      {123456.7f, " 123456.7"},
      // A patch normal, uncut and cut, and a scaled up direction.
      {0.70710677f, " .7071068"},
      {0.7071f, " .7071"},
      {57.295f, " 57.295"},
      {2.5e-8f, " 2.5E-08"},
      // Extremes.
      {FLT_MAX, " 3.402823E+38"},
      {-FLT_MAX, "-3.402823E+38"},
      {FLT_MIN, " 1.175494E-38"},
      {floatOf(0x007fffff), " 1.175494E-38"},
      {floatOf(1), " 1.401298E-45"},
      {-floatOf(1), "-1.401298E-45"},
      {1e-38f, " 9.999999E-39"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stringForm(c.value), c.form) << "bits " << std::hex << bitsOf(c.value);
    EXPECT_EQ(stringFormExact(c.value), c.form) << "bits " << std::hex << bitsOf(c.value);
  }
}

TEST(StringForm, PrintFormAddsOneBlank) {
  EXPECT_EQ(printForm(2.0f), " 2 ");
  EXPECT_EQ(printForm(-2.0f), "-2 ");
  EXPECT_EQ(printForm(-0.0f), " 0 ");
  EXPECT_EQ(stringForm(-0.0f), " 0");

  // The hot-loop writers stay within their stated room and return the end.
  char buffer[kMaxSingleForm + 8];
  for (float x : {-1.234567e-45f, -FLT_MAX, -1.234567e-10f, -0.0000001f}) {
    std::fill(std::begin(buffer), std::end(buffer), '#');
    char* end = writePrintForm(buffer, x);
    ASSERT_LE(end - buffer, static_cast<long>(kMaxSingleForm + 1));
    EXPECT_EQ(std::string(buffer, end), printForm(x));
    EXPECT_EQ(buffer[kMaxSingleForm + 1], '#');
  }
}

TEST(StringForm, NonFiniteValuesFault) {
  char buffer[kMaxDoubleForm];
  EXPECT_THROW(writeStringForm(buffer, std::numeric_limits<float>::infinity()), Fault);
  EXPECT_THROW(writeStringForm(buffer, std::numeric_limits<float>::quiet_NaN()), Fault);
  EXPECT_THROW(writeStringFormDouble(buffer, -std::numeric_limits<double>::infinity()), Fault);
}

struct DoubleCase {
  double value;
  const char* form;
};

TEST(StringForm, Doubles) {
  const DoubleCase cases[] = {
      {0.0, " 0"},
      {-0.0, " 0"},
      {1.0 / 255.0, " 3.92156862745098D-03"},
      {10.0 / 255.0, " .0392156862745098"},
      {128.0 / 255.0, " .5019607843137255"},
      {0.1, " .1"},
      {0.1 + 0.2, " .3"},
      {2.0 / 3.0, " .6666666666666666"},
      {0.00000015, " .00000015"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {1e23, " 9.999999999999999D+22"},
      // Ties at the seventeenth digit go away from zero.
      {2251799813685248.5, " 2251799813685249"},
      {-2251799813685248.5, "-2251799813685249"},
      {4503599627370497.5, " 4503599627370498"},
      {123456789012345.6, " 123456789012345.6"},
      {1e100, " 1D+100"},
      {1e-100, " 1D-100"},
      {DBL_MAX, " 1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stringFormDouble(c.value), c.form) << c.value;
    EXPECT_EQ(stringFormDoubleExact(c.value), c.form) << c.value;
  }
}

// --- The fast path against the exact expansion -------------------------------

void expectFastMatchesExact(float x) {
  char buffer[kMaxSingleForm + 1];
  const std::string fast(buffer, writeStringForm(buffer, x));
  ASSERT_EQ(fast, stringFormExact(x)) << "bits " << std::hex << bitsOf(x);
}

TEST(StringFormFastPath, MatchesExactAroundPowersOfTen) {
  // Every float in a window around each power of ten, and at the ends of the
  // range: where the decimal exponent and the plain / exponent choice turn.
  const std::uint32_t half = 100000 / kEffort;
  for (int k = -44; k <= 38; ++k) {
    const std::uint32_t centre = bitsOf(std::pow(10.0f, static_cast<float>(k)));
    for (std::uint32_t b = centre > half ? centre - half : 0; b < centre + half; ++b) {
      if (floatOf(b) <= FLT_MAX) expectFastMatchesExact(floatOf(b));
    }
  }
  for (std::uint32_t b = 0; b < 2 * half; ++b) {
    expectFastMatchesExact(floatOf(b));                 // denormals up from zero
    expectFastMatchesExact(-floatOf(0x7f7fffffu - b));  // down from the largest single
  }
}

TEST(StringFormFastPath, MatchesExactOnTypicalValues) {
  // Coordinates as writers produce them: four decimals, 1e-4 to 1e5.
  for (std::int32_t i = -1000000000; i <= 1000000000; i += 173 * static_cast<std::int32_t>(kEffort)) {
    expectFastMatchesExact(static_cast<float>(i / 10000.0));
  }
}

TEST(StringFormFastPath, MatchesExactOnTheCutsWritersMake) {
  // Every value a four-decimal cut gives from -50 to 50, the five-decimal
  // cuts of a normal component, exact ties at the eighth digit, and bit
  // patterns from anywhere in and around the range of the 64-bit road.
  for (std::int32_t k = -500000; k <= 500000; k += static_cast<std::int32_t>(kEffort))
    expectFastMatchesExact(single(k / 10000.0));
  for (std::int32_t k = -100000; k <= 100000; k += 3) expectFastMatchesExact(single(k / 100000.0));
  for (std::int32_t k = 1; k < 200000; k += 7) expectFastMatchesExact(static_cast<float>(k) + 0.5f);
  std::uint64_t state = 4;
  const std::uint32_t lowest = bitsOf(0x1p-33f), past = bitsOf(0x1p23f);
  for (std::uint32_t i = 0; i < 100000 / kEffort; ++i)
    expectFastMatchesExact(floatOf(lowest + static_cast<std::uint32_t>(nextRandom(state) % (past - lowest))));
  // Both signs on either side of the ends of that range.
  for (const std::uint32_t edge : {lowest, past}) {
    for (std::uint32_t b = edge - 3000; b < edge + 3000; ++b) {
      expectFastMatchesExact(floatOf(b));
      expectFastMatchesExact(-floatOf(b));
    }
  }
}

TEST(StringFormFastPath, MatchesExactAcrossAllSingles) {
  // An odd stride reaches every pattern of the low bits.
  const std::uint32_t stride = (211 * kEffort) | 1;
  for (std::uint64_t b = 0; b < 0x7f800000u; b += stride) {
    const float x = floatOf(static_cast<std::uint32_t>(b));
    expectFastMatchesExact(b % 2 == 0 ? x : -x);
  }
  std::uint64_t state = 1;
  for (std::uint32_t i = 0; i < 4000000 / kEffort; ++i) {
    const float x = floatOf(static_cast<std::uint32_t>(nextRandom(state)));
    if (std::isfinite(x)) expectFastMatchesExact(x);
  }
}

TEST(StringFormFastPath, DoublesMatchExact) {
  std::uint64_t state = 2;
  char buffer[kMaxDoubleForm];
  auto check = [&](double x) {
    const std::string fast(buffer, writeStringFormDouble(buffer, x));
    ASSERT_EQ(fast, stringFormDoubleExact(x)) << std::hexfloat << x;
  };
  for (std::uint32_t i = 0; i < 1000000 / kEffort; ++i) {
    const double x = std::bit_cast<double>(nextRandom(state));
    if (std::isfinite(x)) check(x);
    // Typical magnitudes, and ties at the seventeenth digit.
    check(std::ldexp(static_cast<double>(nextRandom(state) >> 11), static_cast<int>(nextRandom(state) % 120) - 100));
    check(static_cast<double>((nextRandom(state) >> 13) | (std::uint64_t{1} << 50)) + 0.5);
  }
}

TEST(StringFormFastPath, AgreesWithIndependentReading) {
  std::uint64_t state = 3;
  for (std::uint32_t i = 0; i < 300000 / kEffort; ++i) {
    const float x = floatOf(static_cast<std::uint32_t>(nextRandom(state)));
    if (std::isfinite(x)) {
      ASSERT_EQ(stringForm(x), referenceForm(x, 7, 'E')) << "bits " << std::hex << bitsOf(x);
    }
    const float typical =
        static_cast<float>(static_cast<std::int64_t>(nextRandom(state) % 2000000001) / 10000.0 - 100000);
    ASSERT_EQ(stringForm(typical), referenceForm(typical, 7, 'E')) << typical;
    const double d = std::bit_cast<double>(nextRandom(state));
    if (std::isfinite(d)) {
      ASSERT_EQ(stringFormDouble(d), referenceForm(d, 16, 'D')) << std::hexfloat << d;
    }
  }
}

}  // namespace
}  // namespace morwenth
