#include "common/data_line.h"

#include <cstdint>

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

// A number that starts at p and is ended by one blank, p left past it.
bool numberThenBlank(const char*& p, const char* end, double& value) {
  if (p >= end || *p == ' ' || !plainNumber(p, end, value) || p >= end || *p != ' ') return false;
  ++p;
  return true;
}

}  // namespace

bool readPlainVertex(std::string_view text, double& a, double& b, double& c) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // A blank in column 1 is passed over only when a number follows at once;
  // a second blank anywhere would shift the pieces.
  if (p < end && *p == ' ') ++p;
  double x, y, z;
  if (!numberThenBlank(p, end, x) || !numberThenBlank(p, end, y) || !numberThenBlank(p, end, z)) return false;
  a = x;
  b = y;
  c = z;
  return true;
}

bool readPlainTriangle(std::string_view line, std::array<double, 9>& numbers) {
  const char* p = line.data();
  const char* const end = p + line.size();
  std::array<double, 9> n;
  for (int k = 0; k < 8; ++k) {
    if (!numberThenBlank(p, end, n[k])) return false;
  }
  // The ninth may end the line: the blank added for the split ends it then.
  if (p >= end || *p == ' ' || !plainNumber(p, end, n[8]) || (p < end && *p != ' ')) return false;
  numbers = n;
  return true;
}

}  // namespace morwenth
