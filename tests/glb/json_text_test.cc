// The JSON text's leaves: strings escaped byte by byte so any reader takes
// the names, numbers in the forms the file's bounds and factors hang on.

#include "glb/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/failure.h"

namespace morwenth {
namespace {

std::string asString(std::string_view s) {
  Json j;
  j.string(s);
  return j.text;
}

TEST(JsonText, StringsEscapeQuotesBackslashesAndEveryByteOutsidePrintableAscii) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Leaf 2", "\"Leaf 2\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string("tab\there\nnul\0!", 14), "\"tab\\u0009here\\u000anul\\u0000!\""},
      {"\x7f", "\"\x7f\""},
      // Each byte of a name in an older system's code page, or of UTF-8, on its own.
      {"caf\xc3\xa9", "\"caf\\u00c3\\u00a9\""},
      {"\xff", "\"\\u00ff\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(asString(c.in), c.out) << c.out;
}

TEST(JsonText, NumbersInTheirForms) {
  Json j;
  j.whole(std::numeric_limits<std::uint64_t>::max());
  j.raw(" ");
  j.whole(-3);
  j.raw(" ");
  j.real(1.0 / 3);
  j.raw(" ");
  j.real(1e-12);
  j.raw(" ");
  j.real(-0.0);
  j.raw(" ");
  // A bound round-trips its float32: 0.1f is not 0.1.
  j.exact(0.1f);
  j.raw(" ");
  j.exact(16777217.0f);
  EXPECT_EQ(j.text, "18446744073709551615 -3 0.333333333 1e-12 -0 0.10000000149011612 16777216");
}

TEST(JsonText, ListsOfRealsFromEitherWidth) {
  Json j;
  const double d[3] = {1, 0.5, -2.25};
  const float f[4] = {0.1f, 0, 1, 0.25f};
  j.reals(d, 3);
  j.reals(f, 4);
  EXPECT_EQ(j.text, "[1,0.5,-2.25][0.100000001,0,1,0.25]");
}

TEST(JsonText, ANumberJsonCannotHoldIsAFault) {
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    Json j;
    EXPECT_THROW(j.real(v), Fault);
    EXPECT_THROW(j.exact(static_cast<float>(v)), Fault);
  }
}

}  // namespace
}  // namespace morwenth
