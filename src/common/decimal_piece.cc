#include "common/decimal_piece.h"

#include <cstdint>

#include "common/number_text.h"

namespace morwenth {

namespace {

// Every power of ten up to 10^22 is a double exactly.
constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostDecimals = 22;
constexpr int kMostDigits = 19;  // a uint64_t holds any 19 digits
constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double pieceValue(std::string_view piece) {
  const char* p = piece.data();
  const char* const end = p + piece.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t digits = 0;
  int count = 0;
  int decimals = 0;
  for (; p < end && isDigit(*p); ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && isDigit(*p); ++p, ++count, ++decimals)
      digits = digits * 10 + static_cast<unsigned>(*p - '0');
  }
  while (p < end && *p == ' ') ++p;
  // A whole number below 2^53 and a power of ten up to 10^22 are both exact,
  // and one division rounds correctly: the double nearest to the decimal,
  // as the general rules give it.
  if (p != end || count == 0 || count > kMostDigits || digits > kExactWhole || decimals > kMostDecimals)
    return numberValue(piece);
  double value = static_cast<double>(digits);
  if (decimals > 0) value /= kTens[decimals];
  return negative ? -value : value;
}

}  // namespace morwenth
