#ifndef MORWENTH_COMMON_NUMBER_TEXT_H_
#define MORWENTH_COMMON_NUMBER_TEXT_H_

// The one place numbers become text and text becomes numbers, and where input
// lines are cut by column. Every byte of every output file hangs on these
// rules, so no other file formats or parses a number.
//
// Numbers are IEEE single precision (float) unless a value is named double.
// An expression is worked out in double and rounded when stored: store it
// with single(), which faults on a value too large for a single.
//
// Columns are counted from 1. Every function that can fail calls fault().

#include <cstddef>
#include <string>
#include <string_view>

namespace morwenth {

// Longest string form of a single: "-1.234567E-45" (13 characters).
constexpr std::size_t kMaxSingleForm = 16;
// Longest string form of a double: "-1.234567890123456D-308" (23 characters).
constexpr std::size_t kMaxDoubleForm = 32;

// String form of a single: "-" or a blank, then 7 significant digits from the
// exact binary value, ties away from zero, trailing zeros dropped; plain form
// up to 7 digits before the point, exponent form ("E+07") otherwise.
std::string stringForm(float x);
std::string stringForm(double x) = delete;  // say stringFormDouble
// The same with 16 digits and the letter "D".
std::string stringFormDouble(double x);
// Print form: the string form followed by one blank.
std::string printForm(float x);
std::string printForm(double x) = delete;
// The same forms worked out from the full decimal expansion: slow, kept as
// the yardstick the fast forms are checked against.
std::string stringFormExact(float x);
std::string stringFormExact(double x) = delete;
std::string stringFormDoubleExact(double x);

// Allocation-free forms for hot loops: write at `out` (room for at least
// kMaxSingleForm + 1 characters) and return the end of what was written.
char* writeStringForm(char* out, float x);
char* writePrintForm(char* out, float x);
char* writeStringFormDouble(char* out, double x);  // room: kMaxDoubleForm

// Number value of a text, in double: leading blanks, tabs and line feeds
// skipped; "&H" hex and "&" / "&O" octal whole numbers; otherwise the longest
// prefix sign, digits, point, digits, exponent (E or D), with blanks, tabs,
// CR and LF skipped anywhere inside. No digits at the start gives 0. A value
// past the double range faults.
double numberValue(std::string_view text);

// A double stored as a single: rounded to nearest, faulting when it overflows.
float single(double v);
// a / b, faulting on a zero divisor.
double divide(double a, double b);

// Nearest whole number, ties to even, faulting outside -32768..32767.
int toWhole(double x);
// Largest whole number not above x.
double floorOf(double x);
// Cut toward minus infinity to 3, 4 or 5 decimals: floor(10^k x) / 10^k in
// double, stored as a single.
float cutTo3(float x);
float cutTo4(float x);
float cutTo5(float x);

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

}  // namespace morwenth

#endif  // MORWENTH_COMMON_NUMBER_TEXT_H_
