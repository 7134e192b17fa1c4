#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/failure.h"

namespace morwenth {
namespace {

constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The blanks the number rules pass over, inside a number and around it.
bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits for from_chars: on the stack for any usual text, on the heap only
// for an absurdly long one.
struct DigitBuffer {
  char local[128];
  std::string heap;
  std::size_t size = 0;

  void push(char c) {
    if (size < sizeof local) {
      local[size++] = c;
      return;
    }
    if (heap.empty()) heap.assign(local, size);
    heap.push_back(c);
    ++size;
  }
  char* data() { return size <= sizeof local ? local : heap.data(); }
};

// "&H" hex or "&" / "&O" octal, unsigned. Digits past 64 bits only scale the
// value (and mark it inexact), so any length rounds correctly.
double radixValue(std::string_view s) {
  std::size_t i = 0;
  int bits = 3;
  if (i < s.size() && (s[i] | 0x20) == 'h') {
    bits = 4;
    ++i;
  } else if (i < s.size() && (s[i] | 0x20) == 'o') {
    ++i;
  }
  std::uint64_t v = 0;
  bool inexact = false;
  long extra = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d = -1;
    if (isDigit(c))
      d = c - '0';
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      d = (c | 0x20) - 'a' + 10;
    if (d < 0 || d >= (1 << bits)) break;
    if ((v >> (64 - bits)) == 0) {
      v = (v << bits) | static_cast<std::uint64_t>(d);
    } else {
      inexact |= d != 0;
      if (extra > 2000) fault("number too large");
      extra += bits;
    }
  }
  if (inexact) v |= 1;  // v holds 61 bits or more here, so this bit only breaks ties
  const double value = std::ldexp(static_cast<double>(v), static_cast<int>(extra));
  if (std::isinf(value)) fault("number too large");
  return value;
}

}  // namespace

namespace {

// Where the parts of a number's text lie, as scanNumber found them.
struct NumberParts {
  std::size_t radixAt = std::string_view::npos;  // after the "&" of a hex or octal number
  bool negative = false;
  bool any = false;  // a digit before or after the point
  bool exponentBelow = false;
  long long exponent = 0;      // capped: past 10^12 only the sign matters
  bool exponentDigits = true;  // false for an "E" or "D" without digits
  bool whole = false;          // nothing but blanks after the number
};

// The one grammar of a number's text, which both isNumberText and
// numberValue follow: leading blanks, then "&" with an optional H or O and
// digits of that base; or a sign, digits with at most one point among them
// (blanks passed over between any two), and an exponent after E or D.
// `digit(c, afterPoint)` is told each decimal digit of the mantissa.
template <class Digit>
NumberParts scanNumber(std::string_view s, Digit&& digit) {
  NumberParts p;
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto skip = [&] {
    while (i < n && isSkipped(s[i])) ++i;
  };
  while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
  if (i < n && s[i] == '&') {
    p.radixAt = ++i;
    int base = 8;
    if (i < n && (s[i] | 0x20) == 'h') {
      base = 16;
      ++i;
    } else if (i < n && (s[i] | 0x20) == 'o') {
      ++i;
    }
    for (; i < n; ++i) {
      const char c = static_cast<char>(s[i] | 0x20);
      const int d = isDigit(s[i]) ? s[i] - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : base;
      if (d >= base) break;
      p.any = true;
    }
    skip();
    p.whole = p.any && i == n;
    return p;
  }
  skip();
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    p.negative = s[i] == '-';
    ++i;
  }
  for (skip(); i < n && isDigit(s[i]); ++i, skip()) {
    p.any = true;
    digit(s[i], false);
  }
  if (i < n && s[i] == '.') {
    for (++i, skip(); i < n && isDigit(s[i]); ++i, skip()) {
      p.any = true;
      digit(s[i], true);
    }
  }
  if (!p.any) return p;
  if (i < n && ((s[i] | 0x20) == 'e' || (s[i] | 0x20) == 'd')) {
    ++i;
    skip();
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      p.exponentBelow = s[i] == '-';
      ++i;
    }
    p.exponentDigits = false;
    for (skip(); i < n && isDigit(s[i]); ++i, skip()) {
      p.exponentDigits = true;
      if (p.exponent < 1000000000000LL) p.exponent = p.exponent * 10 + (s[i] - '0');
    }
  }
  skip();
  p.whole = p.exponentDigits && i == n;
  return p;
}

}  // namespace

bool isNumberText(std::string_view s) {
  return scanNumber(s, [](char, bool) {}).whole;
}

double numberValue(std::string_view s) {
  // The value is digits * 10^scale; leading zeros are not kept.
  DigitBuffer digits;
  long long scale = 0;
  const NumberParts parts = scanNumber(s, [&](char c, bool afterPoint) {
    if (digits.size != 0 || c != '0') digits.push(c);
    if (afterPoint) --scale;
  });
  if (parts.radixAt != std::string_view::npos) return radixValue(s.substr(parts.radixAt));
  if (!parts.any) return 0;
  scale += parts.exponentBelow ? -parts.exponent : parts.exponent;
  const bool negative = parts.negative;
  const double zero = negative ? -0.0 : 0.0;
  if (digits.size == 0) return zero;
  if (digits.size <= 15 && scale >= -22 && scale <= 22) {
    // Both factors exact in a double, so the one operation rounds correctly.
    std::uint64_t whole = 0;
    for (std::size_t k = 0; k < digits.size; ++k)
      whole = whole * 10 + static_cast<std::uint64_t>(digits.local[k] - '0');
    const double value =
        scale >= 0 ? static_cast<double>(whole) * kExactTens[scale] : static_cast<double>(whole) / kExactTens[-scale];
    return negative ? -value : value;
  }

  // digits * 10^scale lies in [10^(order-1), 10^order).
  const long long order = static_cast<long long>(digits.size) + scale;
  if (order > 310) fault("number too large");
  if (order < -330) return zero;
  char tail[24];
  tail[0] = 'e';
  const auto end = std::to_chars(tail + 1, tail + sizeof tail, scale).ptr;
  // to_chars has set every character up to `end`; the analyzer cannot see it.
  for (const char* c = tail; c != end; ++c) digits.push(*c);  // NOLINT(clang-analyzer-core.CallAndMessage)

  double value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (order > 0) fault("number too large");
    return zero;
  }
  return negative ? -value : value;
}

void arithmeticFault(const char* what) { fault(what); }

std::string_view field(std::string_view s, long c, long n) {
  if (c < 1) fault("column below 1");
  if (n < 0) fault("negative count");
  if (static_cast<std::size_t>(c) > s.size()) return {};
  return s.substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(n));
}

std::string_view leftPart(std::string_view s, long n) {
  if (n < 0) fault("negative count");
  return s.substr(0, static_cast<std::size_t>(n));
}

long findText(long c, std::string_view s, std::string_view t) {
  if (c < 1) fault("column below 1");
  if (s.empty() || static_cast<std::size_t>(c) > s.size()) return 0;
  if (t.empty()) return c;
  const std::size_t at = s.find(t, static_cast<std::size_t>(c - 1));
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string_view trimLeading(std::string_view s) {
  const std::size_t at = s.find_first_not_of(' ');
  return at == std::string_view::npos ? std::string_view{} : s.substr(at);
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

namespace {

// The field without what the viewer itself writes after a number: trailing
// blanks, then one "," (between the numbers of a number line) or one ")"
// (closing a value or a line), then blanks again.
std::string_view withoutViewerEnd(std::string_view field) {
  auto dropBlanks = [&field] {
    while (!field.empty() && isSkipped(field.back())) field.remove_suffix(1);
  };
  dropBlanks();
  if (!field.empty() && (field.back() == ',' || field.back() == ')')) {
    field.remove_suffix(1);
    dropBlanks();
  }
  return field;
}

// An optional sign, digits, one "," and digits: a number as written where
// the comma is the decimal point.
bool isDecimalCommaText(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == ','; }) &&
         text.find(',', comma + 1) == std::string_view::npos;
}

}  // namespace

std::string numberFieldRemark(std::string_view field) {
  if (isNumberText(withoutViewerEnd(field))) return {};
  const std::size_t first = field.find_first_not_of(" \t\r\n");
  const std::string_view shown = first == std::string_view::npos
                                     ? std::string_view()
                                     : field.substr(first, field.find_last_not_of(" \t\r\n") + 1 - first);
  const double value = numberValue(field);
  // The single form as the fields are stored; a value past a single's range
  // faults where it is stored, not here.
  std::string form = std::fabs(value) < 3.4e38 ? stringForm(static_cast<float>(value)) : stringFormDouble(value);
  if (form.starts_with(' ')) form.erase(0, 1);
  std::string remark = "\"" + std::string(shown) + "\" is not a number; read as " + form;
  if (isDecimalCommaText(shown)) remark += kDecimalCommaHint;
  return remark;
}

namespace {

// The usual field in one scan: blanks, a sign, at most 15 digits with a
// point among them, then what the viewer writes after a number. The value
// is worked out as numberValue works out one so short, so the bits are
// the same; false for anything else.
bool readPlainField(std::string_view field, double& value) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  while (i < n && (field[i] == ' ' || field[i] == '\t')) ++i;
  const bool negative = i < n && field[i] == '-';
  if (i < n && (field[i] == '-' || field[i] == '+')) ++i;
  std::uint64_t whole = 0;
  int digits = 0, scale = 0;
  bool any = false, point = false;
  for (; i < n; ++i) {
    const char c = field[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!isDigit(c)) break;
    any = true;
    if (digits > 0 || c != '0') {
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
    }
    if (point) --scale;
  }
  while (i < n && isSkipped(field[i])) ++i;
  if (i < n && (field[i] == ',' || field[i] == ')')) ++i;
  while (i < n && isSkipped(field[i])) ++i;
  if (i != n || !any || digits > 15 || scale < -22) return false;
  const double v = static_cast<double>(whole) / kExactTens[-scale];
  value = negative ? -v : v;
  return true;
}

}  // namespace

double numberFieldValue(std::string_view field, std::string& remark) {
  double value = 0;
  if (readPlainField(field, value)) return value;
  if (remark.empty()) remark = numberFieldRemark(field);
  return numberValue(field);
}

}  // namespace morwenth
