#include "common/print_form_fast.h"

#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the digit bytes are laid out little end first");

#include "common/number_text.h"

namespace morwenth {

namespace {

constexpr std::uint64_t kFives[18] = {1,         5,          25,          125,          625,
                                      3125,      15625,      78125,       390625,       1953125,
                                      9765625,   48828125,   244140625,   1220703125,   6103515625,
                                      30517578125, 152587890625, 762939453125};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr std::uint64_t kZeros = 0x3030303030303030u;  // eight "0"

std::uint64_t pairAt(std::uint32_t twoDigits) {
  std::uint16_t pair;
  std::memcpy(&pair, kPairs + 2 * twoDigits, 2);
  return pair;
}

void put8(char* out, std::uint64_t bytes) { std::memcpy(out, &bytes, 8); }

// Biased exponents of the singles taken here: 2^-33 <= |x| < 2^23.
constexpr std::uint32_t kLowestExponent = 127 - 33;
constexpr std::uint32_t kPastHighest = 127 + 23;

}  // namespace

char* writePrintFormFast(char* out, float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  if ((bits & 0x7fffffffu) == 0) {  // a zero of either sign
    std::memcpy(out, " 0 ", 3);
    return out + 3;
  }
  const std::uint32_t biased = (bits >> 23) & 0xff;
  if (biased < kLowestExponent || biased >= kPastHighest) return writePrintForm(out, x);

  // |x| = m × 2^e2 with 2^top <= |x| < 2^(top + 1).
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int e2 = static_cast<int>(biased) - 150;  // -56 to -1
  const int top = 23 + e2;
  // C++20 defines >> of a negative value as rounding down, as wanted here.
  // cppcheck-suppress shiftNegativeLHS
  const int low = (top * 78913) >> 18;  // floor(top × log10 2): the decimal exponent or one below
  // |x| × 10^j lies in [10^7, 10^9); m × 5^j stays below 2^64 for j <= 17,
  // and the remaining power of two only shifts, so t is its exact floor.
  int j = 7 - low;                      // 1 to 17
  std::uint64_t t = (m * kFives[j]) >> (-(e2 + j));
  // One digit too many half the time; chosen without a jump, which would be
  // guessed wrong as often.
  const bool nine = t >= 100000000;
  t = nine ? t / 10 : t;
  j -= nine ? 1 : 0;
  // Eight digits: the eighth alone decides, a 5 rounding away from zero.
  std::uint64_t q = t / 10 + (t % 10 >= 5 ? 1 : 0);
  int p = 8 - j;  // digits in front of the point
  if (q == 10000000) {
    q = 1000000;
    ++p;
  }
  // The seven digits as the bytes of one word (digit i in byte i, an eighth
  // "0" on top), two at a time from a table, laid out by shifts and whole
  // eight-byte stores; their count without trailing zeros is the last byte
  // that is not a "0".
  const auto high = static_cast<std::uint32_t>(q / 10000);  // 100 to 999
  const auto rest = static_cast<std::uint32_t>(q % 10000);
  const std::uint64_t word = static_cast<std::uint64_t>('0' + high / 100) | pairAt(high % 100) << 8 |
                             pairAt(rest / 100) << 24 | pairAt(rest % 100) << 40 |
                             std::uint64_t{'0'} << 56;
  const int n = (63 - std::countl_zero(word ^ kZeros)) / 8 + 1;

  *out++ = (bits >> 31) != 0 ? '-' : ' ';
  const int e = p - n;
  if (e > 7 || e < -7 || p > 7) {
    char digits[8];
    std::memcpy(digits, &word, 8);
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, 7);
      out += n - 1;
    }
    *out++ = 'E';
    int power = p - 1;
    *out++ = power < 0 ? '-' : '+';
    if (power < 0) power = -power;  // below 100 here
    std::memcpy(out, kPairs + 2 * power, 2);
    out += 2;
  } else {
    // The plain forms without a jump (whether a number is below 1 is as
    // good as random in a data file): k zeros after the point when p is 0
    // or less, then the point goes in after the digits in front of it,
    // unless there are no digits behind it. Every one of them fits a word.
    const int k = p < 0 ? -p : 0;
    const int front = p > 0 ? p : 0;
    const std::uint64_t padded = word << (8 * k) | (kZeros & ~(~std::uint64_t{0} << (8 * k)));
    const std::uint64_t frontBytes = (std::uint64_t{1} << (8 * front)) - 1;
    const std::uint64_t pointed =
        (padded & frontBytes) | std::uint64_t{'.'} << (8 * front) | (padded & ~frontBytes) << 8;
    const bool whole = p >= n;
    put8(out, whole ? word : pointed);  // a whole number's zeros are in the word already
    out += whole ? p : n + k + 1;
  }
  *out++ = ' ';
  return out;
}

}  // namespace morwenth
