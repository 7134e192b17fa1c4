#ifndef MORWENTH_TEXT_NUMBER_FORM_H_
#define MORWENTH_TEXT_NUMBER_FORM_H_

// Numbers become text here and nowhere else: the string and print forms of
// singles and doubles that every output file is written in, exact to the
// last bit of the binary value. number_text.h, the rules of reading
// numbers back, includes this, so one include gives both ways.

#include <cstddef>
#include <string>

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
// kMaxSingleForm + 1 characters) and return the end of what was written. The
// bytes of that room past the end may be overwritten.
char* writeStringForm(char* out, float x);
char* writePrintForm(char* out, float x);
char* writeStringFormDouble(char* out, double x);  // room: kMaxDoubleForm

}  // namespace morwenth

#endif  // MORWENTH_TEXT_NUMBER_FORM_H_
