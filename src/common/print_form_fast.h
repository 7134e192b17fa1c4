#ifndef MORWENTH_COMMON_PRINT_FORM_FAST_H_
#define MORWENTH_COMMON_PRINT_FORM_FAST_H_

// A patch object file is a dozen print forms per triangle, millions of
// triangles long. The print forms of the singles a data file is made of
// (zeros, and magnitudes from about 1E-10 up to 2^23) are worked out here
// in plain 64-bit integer arithmetic: the same seven digits, rounded the
// same way, in a fraction of the time. Every other value is handed to
// writePrintForm.

namespace morwenth {

// Room a caller leaves at `out`: the longest print form, and the slack for
// the whole eight-byte moves the digits are laid out with.
constexpr int kFastFormRoom = 32;

// writePrintForm(out, x), byte for byte; returns the end of what was
// written. Bytes past that end, up to kFastFormRoom, may be overwritten.
char* writePrintFormFast(char* out, float x);

}  // namespace morwenth

#endif  // MORWENTH_COMMON_PRINT_FORM_FAST_H_
