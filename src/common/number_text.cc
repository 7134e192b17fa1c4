// TEMPORARY stand-in until the exact module lands. Not to be committed.
#include "common/number_text.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include "common/failure.h"
namespace morwenth {
// Lays out at most `digits` significant digits, with a blank where a minus sign would stand. The
// single and double forms differ only in digit count and exponent letter.
static std::string form(double x, int digits, char letter) {
  std::string r = (x < 0) ? "-" : " ";
  if (x == 0) return " 0";
  x = std::fabs(x);
  char buf[64];
  // Scientific precision counts the digits after the point, so one less gives `digits` in all.
  auto res = std::to_chars(buf, buf + 64, x, std::chars_format::scientific, digits - 1);
  std::string s(buf, res.ptr);
  auto epos = s.find('e');
  std::string mant = s.substr(0, epos);
  int ex = std::atoi(s.c_str() + epos + 1);
  std::string D;
  for (char c : mant) if (c != '.') D.push_back(c);
  while (D.size() > 1 && D.back() == '0') D.pop_back();
  // The value is now the whole number D times 10^e, with p digits before the point: 123.45 gives D
  // = 12345, n = 5, e = -2, p = 3.
  int n = (int)D.size();
  int e = ex - (n - 1);
  int p = n + e;
  // The number of digits counts, not size alone: as a single, 0.01 has e = -2 and stays plain,
  // while 0.01234567 has e = -8 and becomes 1.234567E-02.
  if (std::abs(e) > digits || p > digits) {
    r += D[0];
    if (n > 1) { r += '.'; r += D.substr(1); }
    r += letter;
    r += (p - 1 >= 0) ? '+' : '-';
    int m = std::abs(p - 1);
    char eb[8]; std::snprintf(eb, 8, m >= 100 ? "%03d" : "%02d", m);
    r += eb;
  } else if (p <= 0) {
    // No zero goes before the point: 0.05 has p = -1, so one zero is put in, giving .05.
    r += '.'; r += std::string(-p, '0'); r += D;
  } else if (p >= n) {
    r += D; r += std::string(p - n, '0');
  } else {
    r += D.substr(0, p); r += '.'; r += D.substr(p);
  }
  return r;
}
std::string stringForm(float x) { return form(x, 7, 'E'); }
std::string stringFormDouble(double x) { return form(x, 16, 'D'); }
std::string printForm(float x) { return stringForm(x) + " "; }
char* writeStringForm(char* out, float x) { auto s = stringForm(x); std::memcpy(out, s.data(), s.size()); return out + s.size(); }
char* writePrintForm(char* out, float x) { out = writeStringForm(out, x); *out++ = ' '; return out; }
char* writeStringFormDouble(char* out, double x) { auto s = stringFormDouble(x); std::memcpy(out, s.data(), s.size()); return out + s.size(); }
double numberValue(std::string_view t) {
  std::string s;
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n')) ++i;
  auto skip = [&] { while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i; };
  // s collects the number without its blanks for strtod, so "1 2.5" is read as 12.5.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) { s += t[i++]; skip(); }
  bool digits = false;
  while (i < t.size() && isdigit((unsigned char)t[i])) { s += t[i++]; digits = true; skip(); }
  if (i < t.size() && t[i] == '.') { s += t[i++]; skip(); while (i < t.size() && isdigit((unsigned char)t[i])) { s += t[i++]; digits = true; skip(); } }
  if (!digits) return 0;
  // strtod does not know D as an exponent letter, so it is rewritten as e. An exponent without
  // digits is dropped: "5E+" gives 5.
  if (i < t.size() && strchr("eEdD", t[i])) { ++i; skip(); std::string ex = "e";
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) { ex += t[i++]; skip(); }
    bool ed = false; while (i < t.size() && isdigit((unsigned char)t[i])) { ex += t[i++]; ed = true; skip(); }
    if (ed) s += ex; }
  return std::strtod(s.c_str(), nullptr);
}
// The test follows the conversion because a finite double can become infinite only there. NaN
// passes.
float single(double v) { float f = (float)v; if (std::isinf(f)) fault("a value too large"); return f; }
double divide(double a, double b) { if (b == 0) fault("division by zero"); return a / b; }
int toWhole(double x) { double r = std::nearbyint(x); if (r < -32768 || r > 32767) fault("out of range"); return (int)r; }
double floorOf(double x) { return std::floor(x); }
// Negative values move away from zero: -1.2345 becomes -1.235.
float cutTo3(float x) { return single(std::floor(1000.0 * x) / 1000.0); }
float cutTo4(float x) { return single(std::floor(10000.0 * x) / 10000.0); }
float cutTo5(float x) { return single(std::floor(100000.0 * x) / 100000.0); }
std::string_view field(std::string_view s, long c, long n) { if (c < 1 || n < 0) fault("field"); if ((size_t)c > s.size()) return {}; return s.substr(c - 1, n); }
std::string_view leftPart(std::string_view s, long n) { if (n < 0) fault("left"); return s.substr(0, n); }
// The search result counts from 0 and columns from 1, so 0 is free to mean not found.
long findText(long c, std::string_view s, std::string_view t) { if (c < 1) fault("find"); if (s.empty() || (size_t)c > s.size()) return 0; if (t.empty()) return c; auto p = s.find(t, c - 1); return p == std::string_view::npos ? 0 : (long)p + 1; }
std::string_view trimLeading(std::string_view s) { size_t i = 0; while (i < s.size() && s[i] == ' ') ++i; return s.substr(i); }
std::string upper(std::string_view s) { std::string r(s); for (auto& c : r) if (c >= 'a' && c <= 'z') c -= 32; return r; }
std::string lower(std::string_view s) { std::string r(s); for (auto& c : r) if (c >= 'A' && c <= 'Z') c += 32; return r; }
}
