/*
 * Appends quoted strings and numbers to the JSON text; both array forms pass through one number
 * formatter, so a non-finite element faults there too.
 */
#include "glb/json_text.h"

#include <cmath>
#include <cstdio>

#include "base/failure.h"

namespace morwenth {

void Json::string(std::string_view s) {
  text.push_back('"');
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text.push_back('\\');
      text.push_back(c);
    } else if (u < 0x20 || u >= 0x80) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      text.append(escaped);
    } else {
      text.push_back(c);
    }
  }
  text.push_back('"');
}

void Json::reals(const double* v, int n) {
  raw("[");
  for (int i = 0; i < n; ++i) {
    if (i > 0) raw(",");
    real(v[i]);
  }
  raw("]");
}

void Json::reals(const float* v, int n) {
  double d[4];
  for (int i = 0; i < n; ++i) d[i] = v[i];
  reals(d, n);
}

void Json::number(double v, const char* format) {
  // Checked before formatting, since snprintf would write inf or nan, which JSON has no token for.
  if (!std::isfinite(v)) fault("a number beyond what a glTF file can hold (" + std::to_string(v) + ")");
  char s[40];
  std::snprintf(s, sizeof s, format, v);
  text.append(s);
}

}  // namespace morwenth
