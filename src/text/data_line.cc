#include "text/data_line.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace morwenth {

namespace {

// Every power of ten up to 10^22 is a double exactly.
constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostDecimals = 22;
constexpr int kMostDigits = 19;  // a uint64_t holds any 19 digits
constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;

// One plain decimal from p up to the first character that is not part of
// it, where p is left. A whole number below 2^53 and a power of ten up to
// 10^22 are both exact doubles, and one division rounds correctly, so this
// is the double nearest to the decimal, as the general rules give it (a
// negative zero included). False when there are no digits or too many.
bool plainNumber(const char*& p, const char* end, double& value) {
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++count)
    digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++count, ++decimals)
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  if (count == 0 || count > kMostDigits || digits > kExactWhole || decimals > kMostDecimals) return false;
  value = static_cast<double>(digits);
  if (decimals > 0) value /= kTens[decimals];
  if (negative) value = -value;
  return true;
}

// The same for a text copied in front of zero bytes, so that eight bytes
// can be read from anywhere in it at once: the digits of each part are
// found and added up a word at a time. A part of eight digits or more goes
// the byte-wise way.
std::uint64_t load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

constexpr std::uint64_t kAsciiZeros = 0x3030303030303030u;

// The top bit of every byte that is not a digit.
std::uint64_t nonDigits(std::uint64_t word) {
  const std::uint64_t x = word ^ kAsciiZeros;  // digits become 0 to 9, nothing else does
  return (((x & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | x) & 0x8080808080808080u;
}

// The whole number of the first `count` (1 to 8) bytes of a word of digits,
// the first character in the lowest byte.
std::uint64_t digitsValue(std::uint64_t word, int count) {
  // Eight digits with zeros in front, then pairs, fours and the eight.
  word = word << (8 * (8 - count)) | (count == 8 ? 0 : kAsciiZeros >> (8 * count));
  word -= kAsciiZeros;
  word = word * 10 + (word >> 8);
  const std::uint64_t mask = 0x000000ff000000ffu;
  return ((word & mask) * (100 + (std::uint64_t{1000000} << 32)) +
          ((word >> 16) & mask) * (1 + (std::uint64_t{10000} << 32))) >>
         32;
}

constexpr std::uint64_t kWholeTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// digits / 10^decimals with its sign. At most 15 digits: exact, as above.
double decimalValue(std::uint64_t digits, int decimals, bool negative) {
  const double magnitude = static_cast<double>(digits) / kTens[decimals];
  return negative ? -magnitude : magnitude;
}

// With `wanted` false only the shape is read: the same texts pass and fail,
// but no value is worked out (a first pass needs one number in three).
template <bool wanted = true>
bool paddedNumber(const char*& p, const char* end, double& value) {
  const char* const start = p;
  // The sign is taken without a jump: it is as likely one way as the other.
  const bool negative = *p == '-';
  p += negative || *p == '+' ? 1 : 0;
  const std::uint64_t wholeWord = load8(p);
  const std::uint64_t wholeMask = nonDigits(wholeWord);
  if (wholeMask == 0) return plainNumber(p = start, end, value);  // eight whole digits or more
  const int whole = std::countr_zero(wholeMask) / 8;
  p += whole;
  if (*p != '.') {
    if (whole == 0) return false;
    if constexpr (wanted) value = decimalValue(digitsValue(wholeWord, whole), 0, negative);
    return true;
  }
  const std::uint64_t fraction = load8(p + 1);
  const std::uint64_t fractionMask = nonDigits(fraction);
  if (fractionMask == 0) return plainNumber(p = start, end, value);  // eight decimals or more
  const int decimals = std::countr_zero(fractionMask) / 8;
  p += 1 + decimals;
  const int count = whole + decimals;
  if (count == 0) return false;
  if constexpr (!wanted) return true;
  std::uint64_t digits;
  if (count <= 8) {
    // Both parts in one word, the point taken out.
    const std::uint64_t front = whole == 0 ? 0 : wholeWord & (~std::uint64_t{0} >> (64 - 8 * whole));
    digits = digitsValue(front | fraction << (8 * whole), count);
  } else {
    digits = digitsValue(wholeWord, whole) * kWholeTens[decimals] + digitsValue(fraction, decimals);
  }
  value = decimalValue(digits, decimals, negative);
  return true;
}

// A number that starts at p and is ended by one blank, p left past it.
template <bool padded, bool wanted = true>
bool numberThenBlank(const char*& p, const char* end, double& value) {
  if (p >= end || *p == ' ') return false;
  if (!(padded ? paddedNumber<wanted>(p, end, value) : plainNumber(p, end, value)) || p >= end || *p != ' ')
    return false;
  ++p;
  return true;
}

// `all` false: the first two numbers only read for their shape.
template <bool padded, bool all = true>
bool vertexIn(const char* p, const char* end, double& a, double& b, double& c) {
  // A blank in column 1 is passed over only when a number follows at once;
  // a second blank anywhere would shift the pieces.
  if (p < end && *p == ' ') ++p;
  double x = 0, y = 0, z;
  if (!numberThenBlank<padded, all>(p, end, x) || !numberThenBlank<padded, all>(p, end, y) ||
      !numberThenBlank<padded>(p, end, z))
    return false;
  a = x;
  b = y;
  c = z;
  return true;
}

// `all` false: only every third number (the heights) worked out.
template <bool padded, bool all = true>
bool triangleIn(const char* p, const char* end, std::array<double, 9>& numbers) {
  std::array<double, 9> n{};
  for (int k = 0; k < 8; ++k) {
    double& to = n[static_cast<std::size_t>(k)];
    const bool ok =
        all || k % 3 == 2 ? numberThenBlank<padded>(p, end, to) : numberThenBlank<padded, false>(p, end, to);
    if (!ok) return false;
  }
  // The ninth may end the line: the blank added for the split ends it then.
  if (p >= end || *p == ' ') return false;
  if (!(padded ? paddedNumber(p, end, n[8]) : plainNumber(p, end, n[8])) || (p < end && *p != ' ')) return false;
  numbers = n;
  return true;
}

// A copy of a short text with zero bytes behind it.
struct PaddedCopy {
  static constexpr std::size_t kRoom = 256;
  static constexpr std::size_t kPadding = 32;
  static constexpr std::size_t kLongest = kRoom - kPadding;
  explicit PaddedCopy(std::string_view text) : end(bytes + text.size()) {
    std::memcpy(bytes, text.data(), text.size());
    std::memset(bytes + text.size(), 0, kPadding);
  }
  char bytes[kRoom];
  const char* end;
};

}  // namespace

bool readPlainVertex(std::string_view text, double& a, double& b, double& c) {
  if (text.size() > PaddedCopy::kLongest) return vertexIn<false>(text.data(), text.data() + text.size(), a, b, c);
  const PaddedCopy copy(text);
  return vertexIn<true>(copy.bytes, copy.end, a, b, c);
}

bool readPlainTriangle(std::string_view line, std::array<double, 9>& numbers) {
  if (line.size() > PaddedCopy::kLongest) return triangleIn<false>(line.data(), line.data() + line.size(), numbers);
  const PaddedCopy copy(line);
  return triangleIn<true>(copy.bytes, copy.end, numbers);
}

bool readPlainVertexHeight(std::string_view text, double& c) {
  double a, b;
  if (text.size() > PaddedCopy::kLongest) return vertexIn<false>(text.data(), text.data() + text.size(), a, b, c);
  const PaddedCopy copy(text);
  return vertexIn<true, false>(copy.bytes, copy.end, a, b, c);
}

bool readPlainTriangleHeights(std::string_view line, std::array<double, 3>& heights) {
  std::array<double, 9> n;
  if (line.size() > PaddedCopy::kLongest) {
    if (!triangleIn<false>(line.data(), line.data() + line.size(), n)) return false;
  } else {
    const PaddedCopy copy(line);
    if (!triangleIn<true, false>(copy.bytes, copy.end, n)) return false;
  }
  heights = {n[2], n[5], n[8]};
  return true;
}

}  // namespace morwenth
