/*
 * Checks the reading of number texts, the arithmetic that stores, divides, rounds and cuts the
 * values, and the column-based text functions. Tables of fixed cases hold the edges of the grammar
 * and of the ranges, and random decimals then widen the cover. Trust runs in a chain: numberValue
 * is held against std::from_chars, and numberFieldValue is in turn held against numberValue, so
 * when both fail, look at numberValue first. The random tests keep their own generator state and
 * start it from a constant, so a failing text comes back on the next run with the same kEffort.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/failure.h"
#include "support/sweep_effort.h"

namespace morwenth {
namespace {

// Divides the round counts of the random tests, so a larger step runs fewer texts; it must not be
// zero. The fixed tables run in full whatever its value.
constexpr std::uint32_t kEffort = testkit::kSweepStep;

// Steps the caller's state by an odd constant, then mixes the bits of a copy. It uses nothing but
// 64-bit unsigned arithmetic, which wraps, so one seed gives the same sequence on every platform.
// Adding or dropping a call in a test shifts all texts after it.
std::uint64_t nextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// --- Number value ------------------------------------------------------------

struct ValueCase {
  // Borrowed, not owned: a text built at run time needs its std::string to outlive the table.
  const char* text;
  double value;
};

TEST(NumberValue, Texts) {
  const std::string longFraction = "0." + std::string(1000, '3');
  // Exactly between two doubles; only the last of many digits breaks the tie.
  const std::string pastTie = "9007199254740993." + std::string(300, '0') + "1";
  // The 1 stands at the 321st decimal, so the value is 1e-321, below the normal doubles; a reader
  // that gives up after many zeros would return 0.
  const std::string denormalLong = "0." + std::string(320, '0') + "1";
  // The leading 2 has 28 hex digits after it, so it is worth 2^113, where doubles lie 2^61 apart.
  // The inner 1 has 15 digits after it and adds 2^60, exactly half a step, and the tie goes to the
  // even neighbour 2^113.
  const std::string hexTie = "&H2" + std::string(12, '0') + "1" + std::string(15, '0');
  // The same tie with a 1 as last digit: just over half a step, so the value rounds up to 2^113 +
  // 2^61. Digits past the precision of a double must still be noticed.
  const std::string hexPastTie = "&H2" + std::string(12, '0') + "1" + std::string(14, '0') + "1";
  // Blanks, tabs and line ends inside a number are skipped, and reading stops at the first
  // character that no longer fits. So "1.5 2.5" is 1.52: the blank drops out, the 2 joins the
  // decimals and the second point ends the number. An exponent without digits is ignored, as in
  // "1e+".
  const ValueCase cases[] = {
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"e5", 0},
      {"--5", 0},
      {"1", 1},
      {" 1 2.5", 12.5},
      {"1.5 2.5", 1.52},
      {"12,5", 12},
      {"1 000", 1000},
      {"  -3.5e2xyz", -350},
      {"+7", 7},
      {"- 5", -5},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"1..5", 1},
      {"1e", 1},
      {"1e+", 1},
      {"2E-x", 2},
      {"1.5E 2", 150},
      {"1e - 2", 0.01},
      {"1e2e3", 100},
      {"1d3", 1000},
      {"1D-1", 0.1},
      {"\t\n 42", 42},
      {"\r42", 42},
      {"4\r\n2", 42},
      {"0.1", 0.1},
      {"3!", 3},
      {"3#4", 3},
      {"3%", 3},
      {"3&H10", 3},
      {"1e0000000000000000000000000002", 100},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"9007199254740993", 9007199254740992.0},
      {pastTie.c_str(), 9007199254740994.0},
      {longFraction.c_str(), 1.0 / 3.0},
      {"1.7976931348623157e308", DBL_MAX},
      {"1e-310", 1e-310},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-400", 0},
      {denormalLong.c_str(), 1e-321},
      {"0.000", 0},
      // Whole numbers in hex and octal, unsigned.
      {"&HFFFF", 65535},
      {" &hff", 255},
      {"&H7fffFFFF", 2147483647},
      {"&H", 0},
      {"&HG", 0},
      {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
      {"&H100000000000000000001", 0x1p80},
      {hexTie.c_str(), 0x1p113},
      {hexPastTie.c_str(), 0x1p113 + 0x1p61},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(numberValue(c.text), c.value) << '"' << c.text << '"';
}

// What the reading of a number field takes whole: a warning names the
// fields it does not, so these must agree with numberValue's own grammar.
TEST(NumberValue, TextsReadWholeAsANumber) {
  // True means that nothing is left over, not merely that a value comes out: numberValue reads
  // "1E" as 1 and "&8" as 0, yet both are refused here.
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"12", true},   {" -2.5 ", true}, {"+.5", true},  {"5.", true},     {"1e5", true},  {"1.5D-3", true},
      {"1 2", true},  {"\t7\r", true},  {"&H1F", true}, {"&17", true},    {"&O17", true}, {"-0", true},
      {"", false},    {"   ", false},   {"abc", false}, {"12abc", false}, {"1E", false},  {"1e+", false},
      {"-", false},   {".", false},     {"&H", false},  {"&H 1F", false}, {"&8", false},  {"1.2.3", false},
      {"--5", false}, {"1,5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isNumberText(c.text), c.number) << '"' << c.text << '"';
}

TEST(NumberValue, RoundsLikeTheStandardReader) {
  // Random decimal texts, short and long, against the library's own reading.
  std::uint64_t state = 4;
  // At most 11 whole digits and an exponent from -40 to 39 keep the values far inside the double
  // range, so no text here can fault.
  for (std::uint32_t i = 0; i < 400000 / kEffort; ++i) {
    std::string text = nextRandom(state) % 2 ? "-" : "";
    const int whole = static_cast<int>(nextRandom(state) % 12);
    // Every tenth text may have up to 39 decimals, more digits than a double holds, which puts the
    // rounding to the test.
    const int fraction = static_cast<int>(nextRandom(state) % (i % 10 == 0 ? 40 : 12));
    for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + nextRandom(state) % 10);
    text += ".";
    for (int k = 0; k < fraction; ++k) text += static_cast<char>('0' + nextRandom(state) % 10);
    // Without a digit std::from_chars would fail and leave expected at 0, and the comparison would
    // say nothing about the reading.
    if (whole + fraction == 0) text += "0";
    text += "e" + std::to_string(static_cast<int>(nextRandom(state) % 80) - 40);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(numberValue(text), expected) << text;
  }
}

// A number field read with its remark: the value the same bits as
// numberValue's (the usual forms take a road of their own), the remark the
// one numberFieldRemark makes, and only the first field's kept.
TEST(NumberValue, FieldsReadWithTheirRemark) {
  // Here number means that no remark is made. One closing comma or bracket is let through, as in
  // "2.000," and " 5.2488)", but a second one is not.
  const struct {
    const char* text;
    bool number;
  } cases[] = {
      {"0.3", true},
      {" -1.2763,", true},
      {" 5.2488)", true},
      {"-0", true},
      {"+.5", true},
      {"000123.4500", true},
      {"1.", true},
      {"123456789012345", true},
      {"1234567890123456", true},
      {"0.0000000000000000000001", true},
      {"1e5", true},
      {"1 2", true},
      {"\t7\r", true},
      {"2.000,", true},
      {"nan", false},
      {"-inf", false},
      {"Infinity", false},
      {"1.#INF", false},
      {"-1.#IND", false},
      {"", false},
      {"1,5", false},
      {"1.2.3", false},
      {"12abc", false},
      {"1.5))", false},
  };
  for (const auto& c : cases) {
    std::string remark;
    // Compared as bits because == takes -0 and 0 for equal, and "-0" must keep its sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(numberFieldValue(c.text, remark)),
              std::bit_cast<std::uint64_t>(numberValue(c.text)))
        << '"' << c.text << '"';
    EXPECT_EQ(remark, numberFieldRemark(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(remark.empty(), c.number) << '"' << c.text << '"';
  }
  std::string remark;
  numberFieldValue("nan", remark);
  numberFieldValue("abc", remark);
  EXPECT_EQ(remark, "\"nan\" is not a number; read as 0");
  // Random short decimals, as the generator writes them, take the usual road.
  std::uint64_t state = 7;
  for (std::uint32_t i = 0; i < 100000 / kEffort; ++i) {
    std::string text = nextRandom(state) % 2 ? "-" : "";
    for (int k = static_cast<int>(nextRandom(state) % 8); k > 0; --k)
      text += static_cast<char>('0' + nextRandom(state) % 10);
    text += ".";
    // Counts down to and including 0, so there are one to nine decimals and the text has a digit
    // even when no whole digits were drawn.
    for (int k = static_cast<int>(nextRandom(state) % 9); k >= 0; --k)
      text += static_cast<char>('0' + nextRandom(state) % 10);
    // Fresh for each text, since a remark once made would stay and fail the texts after it.
    std::string noted;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(numberFieldValue(text, noted)),
              std::bit_cast<std::uint64_t>(numberValue(text)))
        << text;
    ASSERT_EQ(noted, "") << text;
  }
}

// Digits, a comma and digits were written with a decimal comma: the remark
// on them says so; a comma anywhere else is no such slip.
TEST(NumberValue, ARemarkOnADecimalCommaSaysSo) {
  const struct {
    const char* text;
    const char* readAs;
    bool hint;
  } cases[] = {
      {"0,1947", "0", true}, {" -12,5 ", "-12", true}, {"+3,25", "3", true},
      {"1,2,3", "1", false}, {",5", "0", false},       {"1.5,2", "1.5", false},
      {"a,5", "0", false},   {"1, 5", "1", false},     {"1,5e3", "1", false},
  };
  for (const auto& c : cases) {
    std::string shown(c.text);
    // The remark quotes the field without its outer blanks: " -12,5 " is cut from index 1 for 5
    // characters, giving "-12,5". A text of blanks alone would make substr throw, so keep such
    // cases out of this table.
    shown = shown.substr(shown.find_first_not_of(' '), shown.find_last_not_of(' ') + 1 - shown.find_first_not_of(' '));
    EXPECT_EQ(numberFieldRemark(c.text),
              "\"" + shown + "\" is not a number; read as " + c.readAs + (c.hint ? std::string(kDecimalCommaHint) : ""))
        << c.text;
  }
  EXPECT_EQ(numberFieldRemark("2.000,"), "");
}

TEST(NumberValue, ValuesPastTheDoubleRangeFault) {
  // Too large faults, whereas too small quietly becomes 0, as "1e-400" does. The range is passed
  // in different ways: by the exponent, by an exponent too long for a 64-bit integer, by 401 plain
  // digits, and by 1200 bits of hex.
  const std::string texts[] = {"1e309",
                               "-1e309",
                               "1.8e308",
                               "1e99999999999999999999",
                               "1" + std::string(400, '0'),
                               "&H" + std::string(300, 'F')};
  for (const auto& text : texts) {
    EXPECT_THROW(numberValue(text), Fault) << text;
  }
}

// --- Storing, dividing, whole numbers and cuts --------------------------------

TEST(Arithmetic, SingleRoundsAndFaultsOnOverflow) {
  EXPECT_EQ(single(0.1), 0.1f);
  EXPECT_EQ(single(1e-50), 0.0f);
  EXPECT_EQ(single(-static_cast<double>(FLT_MAX)), -FLT_MAX);
  EXPECT_EQ(single(0x1.fffffefffffffp127), FLT_MAX);  // just short of rounding up to infinity
  // The first value lies exactly halfway between FLT_MAX and 2^128; the tie would round up to
  // infinity, so it is the smallest double that must fault.
  for (double v : {0x1.ffffffp127, 1e39, -1e39, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(single(v), Fault) << v;
  }
}

TEST(Arithmetic, DivideFaultsOnZeroDivisor) {
  EXPECT_EQ(divide(1, 4), 0.25);
  EXPECT_THROW(divide(1, 0), Fault);
  // Negative zero equals zero, so it faults as a divisor too, even under a zero dividend.
  EXPECT_THROW(divide(0, -0.0), Fault);
  EXPECT_THROW(divide(1e308, 1e-308), Fault);
}

TEST(Arithmetic, ToWholeRoundsTiesToEven) {
  // The range is tested after rounding. -32768.5 is a tie that goes to the even -32768 and fits,
  // while 32767.5 goes to 32768 and faults.
  const struct {
    double x;
    int whole;
  } cases[] = {
      {0.5, 0},    {1.5, 2},    {2.5, 2},         {3.5, 4},           {-0.5, 0},          {-1.5, -2},  {-2.5, -2},
      {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768}, {-32767.6, -32768}, {1e-300, 0}, {-0.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(toWhole(c.x), c.whole) << c.x;
  for (double x : {32767.5, 32768.0, -32768.6, -32769.0, 1e10, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(toWhole(x), Fault) << x;
  }
}

TEST(Arithmetic, FloorAndCuts) {
  EXPECT_EQ(floorOf(-1.5), -2);
  EXPECT_EQ(floorOf(1.5), 1);
  EXPECT_EQ(floorOf(-2.0000001), -3);

  // Cuts go down, not towards zero: -1.2345 scales to -1234.5, floors to -1235 and gives -1.235.
  // FLT_MAX must come back unchanged although a thousand times its value is past the float range.
  const struct {
    float (*cut)(float);
    float x;
    float cutValue;
  } cases[] = {
      {cutTo3, -1.2345f, -1.235f},
      {cutTo4, -0.00005f, -0.0001f},
      {cutTo4, 0.00009f, 0.0f},
      {cutTo3, 2.9999f, 2.999f},
      {cutTo3, 1.0f, 1.0f},
      {cutTo5, 0.123456f, 0.12345f},
      {cutTo5, -0.000001f, -1e-5f},
      {cutTo3, FLT_MAX, FLT_MAX},
      // The float below 0.7 is cut, not rounded: 699.99998... floors to 699.
      {cutTo3, 0.7f, 0.699f},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cut(c.x), c.cutValue) << c.x;
  // A cut can leave a negative zero; it still prints as zero.
  EXPECT_EQ(stringForm(cutTo3(-0.0f)), " 0");
}

// --- Text functions ----------------------------------------------------------

TEST(Text, FieldsAndSearch) {
  // Columns count from 1. A start past the end gives an empty text and a count past the end is cut
  // short; neither faults.
  EXPECT_EQ(field("abc", 5, 3), "");
  EXPECT_EQ(field("abc", 4, 1), "");
  EXPECT_EQ(field("abcdef", 2, 3), "bcd");
  EXPECT_EQ(field("abc", 3, 5), "c");
  EXPECT_EQ(field("abc", 1, 0), "");
  EXPECT_EQ(leftPart("abc", 2), "ab");
  EXPECT_EQ(leftPart("abc", 5), "abc");
  EXPECT_EQ(leftPart("abc", 0), "");

  // The result is a column of the whole text, not one relative to the start, and 0 means not
  // found. An empty search text is found at the start column as long as that lies within the text,
  // so column 3 of "abc" gives 3 and column 4 gives 0.
  const struct {
    long column;
    const char* s;
    const char* t;
    long found;
  } searches[] = {
      {3, "abcabc", "c", 3}, {7, "abcabc", "c", 0}, {4, "abcabc", "c", 6}, {1, "abcabc", "bc", 2},
      {1, "abc", "abcd", 0}, {1, "", "", 0},        {1, "", "a", 0},       {1, "abc", "", 1},
      {3, "abc", "", 3},     {4, "abc", "", 0},     {2, "aaa", "aa", 2},   {3, "aaa", "aa", 0},
  };
  for (const auto& c : searches) EXPECT_EQ(findText(c.column, c.s, c.t), c.found) << c.column << c.s << "|" << c.t;
  EXPECT_EQ(findText("abcabc", "c"), 3);

  // A start below 1 or a negative count faults, even when the text is empty and nothing is asked
  // for.
  EXPECT_THROW(field("abc", 0, 1), Fault);
  EXPECT_THROW(field("abc", 1, -1), Fault);
  EXPECT_THROW(field("", -3, 0), Fault);
  EXPECT_THROW(leftPart("abc", -1), Fault);
  EXPECT_THROW(findText(0, "abc", "a"), Fault);
}

TEST(Text, TrimAndCase) {
  // Blanks alone are trimmed, and at the front alone: a leading tab stays and shields the blank
  // behind it.
  EXPECT_EQ(trimLeading("  a b "), "a b ");
  EXPECT_EQ(trimLeading("\t a"), "\t a");
  EXPECT_EQ(trimLeading("   "), "");
  // Only the 26 plain letters change. The characters bordering their ranges and bytes above 127
  // must pass through untouched, whatever the locale.
  EXPECT_EQ(upper("aZz09 {}@[`\xe9"), "AZZ09 {}@[`\xe9");
  EXPECT_EQ(lower("AzZ09 {}@[`\xc9"), "azz09 {}@[`\xc9");
}

}  // namespace
}  // namespace morwenth
