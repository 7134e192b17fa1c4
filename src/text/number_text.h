#ifndef MORWENTH_TEXT_NUMBER_TEXT_H_
#define MORWENTH_TEXT_NUMBER_TEXT_H_

// The one place text becomes numbers (and, through number_form.h, numbers
// become text), and where input lines are cut by column. Every byte of every
// output file hangs on these rules, so no other file formats or parses a
// number.
//
// Numbers are IEEE single precision (float) unless a value is named double.
// An expression is worked out in double and rounded when stored: store it
// with single(), which faults on a value too large for a single.
//
// Columns are counted from 1. Every function that can fail calls fault().

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/number_form.h"

namespace morwenth {

// Number value of a text, in double: leading blanks, tabs and line feeds
// skipped; "&H" hex and "&" / "&O" octal whole numbers; otherwise the longest
// prefix sign, digits, point, digits, exponent (E or D), with blanks, tabs,
// CR and LF skipped anywhere inside. No digits at the start gives 0. A value
// past the double range faults.
double numberValue(std::string_view s);
// True when numberValue reads the whole of `s` as a number: digits (or a
// radix form's digits) in the form it takes, with nothing but the skipped
// blanks around and inside them. False for "abc", "12x", "1E", "" and "&H".
bool isNumberText(std::string_view s);

// The small rules below sit in every hot loop, so they are inline; their
// fault is out of line, kept off the path that is taken.
[[noreturn]] void arithmeticFault(const char* what);

// A double stored as a single: rounded to nearest, faulting when it overflows.
inline float single(double v) {
  // Past this a double rounds to infinity as a float; checked before the
  // conversion, which is undefined out of range.
  if (!(std::fabs(v) < 0x1.ffffffp127)) arithmeticFault("number too large for a single");
  return static_cast<float>(v);
}

// a / b, faulting on a zero divisor and on a quotient too large.
inline double divide(double a, double b) {
  if (b == 0) arithmeticFault("division by zero");
  const double q = a / b;
  if (std::isinf(q)) arithmeticFault("quotient too large");
  return q;
}

// Nearest whole number, ties to even, faulting outside -32768..32767.
inline int toWhole(double x) {
  if (!(x > -32769 && x < 32768)) arithmeticFault("whole number out of range");
  const double f = std::floor(x);
  const double rest = x - f;
  int whole = static_cast<int>(f);
  if (rest > 0.5 || (rest == 0.5 && whole % 2 != 0)) ++whole;
  if (whole < -32768 || whole > 32767) arithmeticFault("whole number out of range");
  return whole;
}

// Largest whole number not above x.
inline double floorOf(double x) { return std::floor(x); }

// Cut toward minus infinity to 3, 4 or 5 decimals: floor(10^k x) / 10^k in
// double, stored as a single.
inline float cutTo3(float x) { return single(std::floor(static_cast<double>(x) * 1e3) / 1e3); }
inline float cutTo4(float x) { return single(std::floor(static_cast<double>(x) * 1e4) / 1e4); }
inline float cutTo5(float x) { return single(std::floor(static_cast<double>(x) * 1e5) / 1e5); }

// The characters of s from column c on, at most n of them; empty past the end.
// c < 1 or n < 0 faults.
std::string_view field(std::string_view s, long c, long n);
// The first n characters of s (all of s when n >= its length); n < 0 faults.
std::string_view leftPart(std::string_view s, long n);
// Column of the first t in s at or after column c; 0 when none, when s is
// empty or c is past its end; c when t is empty. c < 1 faults.
long findText(long c, std::string_view s, std::string_view t);
inline long findText(std::string_view s, std::string_view t) { return findText(1, s, t); }
// s without its leading blanks (blanks only, not tabs).
std::string_view trimLeading(std::string_view s);
// ASCII case change.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// The remark on a number field that holds no number, "\"abc\" is not a
// number; read as 0" (what the number rules make of it), or empty when it
// holds one. A number followed by the viewer's own endings ("1.5)",
// "2.000,") holds one; "12,5", "12abc" and "1e" do not, since what follows
// their number would be lost.
// A field of digits, a comma and digits ("0,1947", "-12,5") was written
// with a decimal comma: its remark ends in kDecimalCommaHint.
std::string numberFieldRemark(std::string_view field);
inline constexpr std::string_view kDecimalCommaHint = " (a decimal comma? MorWenth reads \".\" as the decimal point)";

// numberValue of a number field, with the remark on it (numberFieldRemark)
// put in `remark` when the field holds no number and `remark` is still
// empty: a line's first such field is the one its warning names. "nan",
// "inf" and "1.#INF" hold none (read as 0, 0 and 1).
double numberFieldValue(std::string_view field, std::string& remark);

}  // namespace morwenth

#endif  // MORWENTH_TEXT_NUMBER_TEXT_H_
