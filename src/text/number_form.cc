#include "text/number_form.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/failure.h"

namespace morwenth {
namespace {

__extension__ using Wide = unsigned __int128;

// |x| = m * 2^e2; m is 0 for a zero.
struct Binary {
  bool negative;
  std::uint64_t m;
  int e2;
};

// A magnitude rounded to `count` significant digits: `digits` has exactly
// `count` digits, and `point` of them stand in front of the decimal point.
struct Rounded {
  std::uint64_t digits;
  int point;
};

constexpr std::array<std::uint64_t, 20> makeTens() {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}
constexpr auto kTens = makeTens();

// 5^55 is the last power of five below 2^128.
constexpr std::array<Wide, 56> makeFives() {
  std::array<Wide, 56> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 5;
  return t;
}
constexpr auto kFives = makeFives();

int bitWidth(Wide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return 64 + static_cast<int>(std::bit_width(high));
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v)));
}

Binary split(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  const std::uint32_t fraction = bits & 0x7fffff;
  if (biased == 0xff) fault("infinite or undefined value");
  if (biased == 0) return {(bits >> 31) != 0, fraction, -149};
  return {(bits >> 31) != 0, fraction | 0x800000u, biased - 150};
}

Binary split(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) fault("infinite or undefined value");
  if (biased == 0) return {(bits >> 63) != 0, fraction, -1074};
  return {(bits >> 63) != 0, fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// m * 2^e2 * 10^j as an exact fraction in 128 bits, so the rounding digit and
// whatever follows it are known exactly. False when the numbers do not fit;
// the exact expansion then does the work.
bool roundFast(std::uint64_t m, int e2, int count, Rounded& out) {
  const int top = static_cast<int>(std::bit_width(m)) - 1 + e2;  // floor(log2 |x|)
  const int low = (top * 78913) >> 18;  // floor(top * log10 2): the decimal exponent or one below
  const int j = count - 1 - low;        // puts |x| * 10^j in [10^(count-1), 10^(count+1))
  Wide num = m;
  Wide fives = 1;
  if (j >= 0) {
    if (j >= static_cast<int>(kFives.size()) || bitWidth(num) + bitWidth(kFives[j]) > 128) return false;
    num *= kFives[j];
  } else {
    if (-j >= static_cast<int>(kFives.size())) return false;
    fives = kFives[-j];
  }
  const int twos = e2 + j;
  int shift = 0;
  if (twos >= 0) {
    if (bitWidth(num) + twos > 128) return false;
    num <<= twos;
  } else {
    shift = -twos;
  }

  Wide q;
  bool up;
  if (fives == 1) {
    if (shift > 127) return false;
    q = num >> shift;
    const Wide rest = num - (q << shift);
    up = shift > 0 && rest >= (Wide{1} << (shift - 1));
  } else {
    if (bitWidth(fives) + shift > 127) return false;
    const Wide den = fives << shift;  // fives >= 1 and the shift fits, so den > 0
    q = num / den;                    // NOLINT(clang-analyzer-core.DivideZero): see above
    const Wide rest = num - q * den;
    up = rest >= den - rest;  // ties away from zero
  }
  if (q < kTens[count - 1] || q >= kTens[count + 1]) return false;

  auto digits = static_cast<std::uint64_t>(q);
  int point = count - j;
  if (digits >= kTens[count]) {
    up = digits % 10 >= 5;
    digits /= 10;
    ++point;
  }
  if (up && ++digits == kTens[count]) {
    digits = kTens[count - 1];
    ++point;
  }
  out = {digits, point};
  return true;
}

// The full decimal expansion of m * 2^e2 (m * 5^-e2 scaled by 10^e2 when e2 is
// negative), in base 10^9 on the stack: slow, but right for every float and
// double, and the yardstick for the fast path.
Rounded roundExact(std::uint64_t m, int e2, int count) {
  constexpr std::uint32_t kBase = 1000000000;
  std::array<std::uint32_t, 96> limb{};  // m * 5^1074 has 767 digits
  int used = 0;
  for (; m != 0; m /= kBase) limb[used++] = static_cast<std::uint32_t>(m % kBase);
  auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const std::uint64_t v = std::uint64_t{limb[i]} * factor + carry;
      limb[i] = static_cast<std::uint32_t>(v % kBase);
      carry = v / kBase;
    }
    for (; carry != 0; carry /= kBase) limb[used++] = static_cast<std::uint32_t>(carry % kBase);
  };
  int scale = 0;
  if (e2 >= 0) {
    for (int k = e2; k > 0; k -= 30) multiply(std::uint32_t{1} << std::min(k, 30));
  } else {
    for (int k = -e2; k > 0; k -= 13) multiply(static_cast<std::uint32_t>(kFives[std::min(k, 13)]));
    scale = e2;
  }

  int topDigits = 1;
  while (topDigits < 9 && limb[used - 1] >= kTens[topDigits]) ++topDigits;
  // The first count + 1 digits, zeros past the end of the expansion.
  std::uint64_t digits = 0;
  int next = 0;
  int taken = 0;
  for (int i = used - 1; i >= 0 && taken <= count; --i) {
    const int width = i == used - 1 ? topDigits : 9;
    for (int w = width - 1; w >= 0 && taken <= count; --w, ++taken) {
      const int digit = static_cast<int>(limb[i] / kTens[w] % 10);
      if (taken < count)
        digits = digits * 10 + digit;
      else
        next = digit;
    }
  }
  for (; taken < count; ++taken) digits *= 10;

  int point = topDigits + 9 * (used - 1) + scale;
  if (next >= 5 && ++digits == kTens[count]) {
    digits = kTens[count - 1];
    ++point;
  }
  return {digits, point};
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
constexpr std::uint64_t kZeroBytes = 0x3030303030303030ULL;

// The eight decimal digits of v < 10^8 as byte values 0 to 9, the first digit
// in the lowest byte, worked out side by side in one register rather than by
// a chain of divisions.
inline std::uint64_t digitBytes(std::uint32_t v) {
  std::uint64_t x = (v / 10000) | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds = ((x * 5243) >> 19) & 0x0000007f0000007fULL;
  x = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000f000f000f000fULL;
  return tens | ((x - tens * 10) << 8);
}

void store(char* out, std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bytes, 8);
  } else {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(bytes >> (8 * i));
  }
}

// The two characters of a number below 100, the first in the low byte.
inline std::uint64_t pairAt(std::uint32_t twoDigits) {
  const auto* pair = reinterpret_cast<const unsigned char*>(kPairs + 2 * twoDigits);
  return std::uint64_t{pair[0]} | std::uint64_t{pair[1]} << 8;
}

// Zero digits after the last nonzero one, which is there.
int trailingZeros(std::uint64_t bytes) { return std::countl_zero(bytes) / 8; }

// Plain form while the digits sit within seven places of the point, else the
// exponent form. The hot loops print singles, so this one writes whole
// words: it uses the room after the form as scratch. `digits` has exactly
// seven digits.
inline char* layOutSingle(char* out, bool negative, std::uint32_t digits, int p) {
  // The seven digits as the bytes of one word (digit i in byte i, an eighth
  // "0" on top); their count without trailing zeros is the last byte that
  // is not a "0".
  const auto high = digits / 10000;  // 100 to 999
  const auto rest = digits % 10000;
  const std::uint64_t text = static_cast<std::uint64_t>('0' + high / 100) | pairAt(high % 100) << 8 |
                             pairAt(rest / 100) << 24 | pairAt(rest % 100) << 40 | std::uint64_t{'0'} << 56;
  const int n = (63 - std::countl_zero(text ^ kZeroBytes)) / 8 + 1;
  const int e = p - n;
  *out = negative ? '-' : ' ';
  if (e > 7 || e < -7 || p > 7) {
    out[1] = static_cast<char>(text & 0xff);
    out[2] = '.';
    store(out + 3, text >> 8);
    char* end = out + (n > 1 ? 2 + n : 2);
    *end++ = 'E';
    const int x = p - 1;
    *end++ = x < 0 ? '-' : '+';
    std::memcpy(end, kPairs + 2 * (x < 0 ? -x : x), 2);
    return end + 2;
  }
  // The plain forms without a jump (whether a number is below 1 is as good
  // as random in a data file): k zeros after the point when p is 0 or less,
  // then the point goes in after the digits in front of it, unless there are
  // no digits behind it. Every one of them fits a word.
  const int k = p < 0 ? -p : 0;
  const int front = p > 0 ? p : 0;
  const std::uint64_t padded = text << (8 * k) | (kZeroBytes & ~(~std::uint64_t{0} << (8 * k)));
  const std::uint64_t frontBytes = (std::uint64_t{1} << (8 * front)) - 1;
  const std::uint64_t pointed = (padded & frontBytes) | std::uint64_t{'.'} << (8 * front) | (padded & ~frontBytes) << 8;
  const bool whole = p >= n;
  store(out + 1, whole ? text : pointed);  // a whole number's zeros are in the text already
  return out + 1 + (whole ? p : n + k + 1);
}

// The singles of data files, 2^-33 <= |x| < 2^23 (biased exponents 94 to
// 149), in plain 64-bit arithmetic: |x| * 10^j = m * 5^j * 2^(e2 + j) lies in
// [10^7, 10^9), m * 5^j stays below 2^64 for j <= 17, and the power of two
// only shifts, so t is its exact floor. Every other single takes the 128-bit
// road or the full expansion.
constexpr std::uint32_t kUsualLowest = 127 - 33;
constexpr std::uint32_t kUsualPast = 127 + 23;

inline char* writeUsualSingle(char* out, std::uint32_t bits) {
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int e2 = static_cast<int>((bits >> 23) & 0xff) - 150;  // -56 to -1
  const int top = 23 + e2;                                     // floor(log2 |x|)
  // C++20 defines >> of a negative value as rounding down, as wanted here.
  // cppcheck-suppress shiftNegativeLHS
  const int low = (top * 78913) >> 18;  // floor(top * log10 2): the decimal exponent or one below
  int j = 7 - low;                      // 1 to 17
  std::uint64_t t = (m * static_cast<std::uint64_t>(kFives[j])) >> (-(e2 + j));
  // One digit too many half the time; chosen without a jump, which would be
  // guessed wrong as often.
  const bool nine = t >= 100000000;
  t = nine ? t / 10 : t;
  j -= nine ? 1 : 0;
  // Eight digits: the eighth alone decides, a 5 rounding away from zero.
  auto q = static_cast<std::uint32_t>(t / 10 + (t % 10 >= 5 ? 1 : 0));
  int p = 8 - j;  // digits in front of the point
  if (q == 10000000) {
    q = 1000000;
    ++p;
  }
  return layOutSingle(out, (bits >> 31) != 0, q, p);
}

// The same rule for sixteen digits, with "D"; doubles are rare enough for
// plain copies.
char* layOutDouble(char* out, bool negative, Rounded r) {
  constexpr int kCount = 16;
  const std::uint64_t high = digitBytes(static_cast<std::uint32_t>(r.digits / 100000000));
  const std::uint64_t low = digitBytes(static_cast<std::uint32_t>(r.digits % 100000000));
  char digits[16];
  store(digits, high + kZeroBytes);
  store(digits + 8, low + kZeroBytes);
  const int n = kCount - (low != 0 ? trailingZeros(low) : 8 + trailingZeros(high));
  const int p = r.point;
  const int e = p - n;
  *out++ = negative ? '-' : ' ';
  if (e > kCount || e < -kCount || p > kCount) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, n - 1);
      out += n - 1;
    }
    *out++ = 'D';
    int x = p - 1;
    *out++ = x < 0 ? '-' : '+';
    if (x < 0) x = -x;
    if (x >= 100) {
      *out++ = static_cast<char>('0' + x / 100);
      x %= 100;
    }
    std::memcpy(out, kPairs + 2 * x, 2);
    out += 2;
  } else if (p <= 0) {
    *out++ = '.';
    std::memset(out, '0', -p);
    out += -p;
    std::memcpy(out, digits, n);
    out += n;
  } else if (p >= n) {
    std::memcpy(out, digits, n);
    out += n;
    std::memset(out, '0', p - n);
    out += p - n;
  } else {
    std::memcpy(out, digits, p);
    out += p;
    *out++ = '.';
    std::memcpy(out, digits + p, n - p);
    out += n - p;
  }
  return out;
}

template <int kCount>
char* writeForm(char* out, Binary b, bool exact) {
  if (b.m == 0) {
    *out++ = ' ';
    *out++ = '0';
    return out;
  }
  Rounded r;
  if (exact || !roundFast(b.m, b.e2, kCount, r)) r = roundExact(b.m, b.e2, kCount);
  if constexpr (kCount == 7) {
    return layOutSingle(out, b.negative, static_cast<std::uint32_t>(r.digits), r.point);
  } else {
    return layOutDouble(out, b.negative, r);
  }
}

}  // namespace

char* writeStringForm(char* out, float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  if (((bits >> 23) & 0xff) - kUsualLowest < kUsualPast - kUsualLowest) return writeUsualSingle(out, bits);
  return writeForm<7>(out, split(x), false);
}

char* writePrintForm(char* out, float x) {
  out = writeStringForm(out, x);
  *out++ = ' ';
  return out;
}

char* writeStringFormDouble(char* out, double x) { return writeForm<16>(out, split(x), false); }

std::string stringForm(float x) {
  char buffer[kMaxSingleForm + 1];
  return std::string(buffer, writeStringForm(buffer, x));
}

std::string stringFormDouble(double x) {
  char buffer[kMaxDoubleForm];
  return std::string(buffer, writeStringFormDouble(buffer, x));
}

std::string printForm(float x) {
  char buffer[kMaxSingleForm + 1];
  return std::string(buffer, writePrintForm(buffer, x));
}

std::string stringFormExact(float x) {
  char buffer[kMaxSingleForm + 1];
  return std::string(buffer, writeForm<7>(buffer, split(x), true));
}

std::string stringFormDoubleExact(double x) {
  char buffer[kMaxDoubleForm];
  return std::string(buffer, writeForm<16>(buffer, split(x), true));
}

}  // namespace morwenth
