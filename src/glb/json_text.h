#ifndef MORWENTH_GLB_JSON_TEXT_H_
#define MORWENTH_GLB_JSON_TEXT_H_

// The text of a glTF file's JSON, built by appending: its writers put the
// punctuation themselves, so the bytes are exactly what they wrote.

#include <cstdint>
#include <string>
#include <string_view>

namespace morwenth {

struct Json {
  std::string text;
  void raw(std::string_view s) { text.append(s); }
  // A quoted string; anything but plain printable ASCII escaped, each byte
  // a code point of its own (names come from files of older systems).
  void string(std::string_view s);
  void whole(std::uint64_t n) { text.append(std::to_string(n)); }
  void whole(int n) { text.append(std::to_string(n)); }
  // A bound: a number that round-trips the float32 it is given (and any
  // reader that rounds it to float32 gets exactly that).
  void exact(float v) { number(static_cast<double>(v), "%.17g"); }
  // Nine significant digits; faults on a number JSON cannot hold.
  void real(double v) { number(v, "%.9g"); }
  void reals(const double* v, int n);
  void reals(const float* v, int n);  // at most 4

 private:
  void number(double v, const char* format);
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_JSON_TEXT_H_
