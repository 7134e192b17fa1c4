#include "text/data_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "text/number_text.h"

namespace morwenth {
namespace {

// The vertex text read by the column rules alone: the yardstick for the
// direct road.
struct Numbers {
  double a = 0, b = 0, c = 0;
};

long gapEnd(const std::string& t, long from) {
  long blank = findText(from, t, " ");
  if (findText(blank + 1, t, " ") == blank + 1) ++blank;
  return blank;
}

bool byColumns(const std::string& t, Numbers& n) {
  const long s1 = gapEnd(t, 2), s2 = gapEnd(t, s1 + 1), s3 = findText(s2 + 1, t, " ");
  if (s1 == 0 || s2 == 0 || s3 == 0) return false;
  n = {numberValue(leftPart(t, s1)), numberValue(field(t, s1, s2 - s1)), numberValue(field(t, s2, s3 - s2))};
  return true;
}

bool same(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

// Random decimals in the shapes data files hold, and a few they should not.
std::string randomNumber(std::mt19937& random) {
  static const char* const odd[] = {"1e5",
                                    "-",
                                    ".",
                                    "+.5",
                                    "-0",
                                    "0.",
                                    "12,5",
                                    "1\t2",
                                    "&H10",
                                    "1d2",
                                    "-.000",
                                    "12345678901234567890",
                                    "0.00000000000000000000000123"};
  const unsigned kind = random() % 20;
  if (kind == 0) return odd[random() % (sizeof odd / sizeof odd[0])];
  std::string s;
  if (random() % 3 == 0) s += '-';
  const int whole = static_cast<int>(random() % 6), decimals = static_cast<int>(random() % 8);
  for (int i = 0; i < whole; ++i) s += static_cast<char>('0' + random() % 10);
  if (decimals > 0 || whole == 0) s += '.';
  for (int i = 0; i < decimals; ++i) s += static_cast<char>('0' + random() % 10);
  return s;
}

std::string randomGap(std::mt19937& random) { return random() % 8 == 0 ? std::string(1 + random() % 3, ' ') : " "; }

TEST(DataLine, PlainVertexTextsReadAsByTheColumnRules) {
  std::mt19937 random(42);
  long direct = 0;
  for (int i = 0; i < 300000; ++i) {
    std::string t = random() % 10 == 0 ? " " : "";
    t += randomNumber(random) + randomGap(random) + randomNumber(random) + randomGap(random) + randomNumber(random);
    // Now and then a tail long enough to take the texts past the copy that
    // the word-wise reading works on.
    if (random() % 10 != 0) t += randomGap(random) + (random() % 2 == 0 ? "" : "rest of line");
    if (random() % 16 == 0) t += std::string(300, 'x');
    Numbers fast, slow;
    if (!readPlainVertex(t, fast.a, fast.b, fast.c)) continue;
    ++direct;
    ASSERT_TRUE(byColumns(t, slow)) << "[" << t << "]";
    ASSERT_TRUE(same(fast.a, slow.a) && same(fast.b, slow.b) && same(fast.c, slow.c)) << "[" << t << "]";
  }
  EXPECT_GT(direct, 100000);  // the usual shape does take the direct road
}

TEST(DataLine, UnusualVertexTextsAreLeftToTheColumnRules) {
  for (const char* t : {"1 2 3", "1  2 3 ", "1 2  3 ", "  1 2 3 ", "1e2 2 3 ", "1 2 3\t", "1\t2 3 4 ", "- 2 3 ",
                        "1 . 3 ", "12345678901234567890 1 1 ", "9007199254740993 1 1 ", ""}) {
    double a = 7, b = 7, c = 7;
    EXPECT_FALSE(readPlainVertex(t, a, b, c)) << "[" << t << "]";
    EXPECT_EQ(a + b + c, 21) << "nothing is set";
  }
  double a, b, c;
  ASSERT_TRUE(readPlainVertex("-0 +.5 1. tail", a, b, c));
  EXPECT_TRUE(std::signbit(a) && a == 0);
  EXPECT_EQ(b, 0.5);
  EXPECT_EQ(c, 1);
}

TEST(DataLine, PlainTriangleLinesMatchTheirThreeVertexTexts) {
  // Cut after the third, sixth and ninth blank (one added at the end), the
  // texts read by the column rules give the same nine numbers.
  std::mt19937 random(9);
  long direct = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string line = random() % 20 == 0 ? " " : "";
    for (int k = 0; k < 9; ++k) line += (k > 0 ? randomGap(random) : "") + randomNumber(random);
    if (random() % 4 == 0) line += " 10 11";
    if (random() % 16 == 0) line += " " + std::string(300, 'x');
    std::array<double, 9> fast;
    if (!readPlainTriangle(line, fast)) continue;
    ++direct;
    const std::string l = line + " ";
    long p[10] = {};
    for (int k = 1; k <= 9; ++k) p[k] = findText(p[k - 1] + 1, l, " ");
    const std::string texts[3] = {std::string(leftPart(l, p[3])) + " ", std::string(field(l, p[3], p[6] - p[3])) + " ",
                                  std::string(field(l, p[6], p[9] - p[6])) + " "};
    for (int v = 0; v < 3; ++v) {
      Numbers slow;
      ASSERT_TRUE(byColumns(texts[v], slow)) << "[" << line << "]";
      ASSERT_TRUE(same(fast[3 * v], slow.a) && same(fast[3 * v + 1], slow.b) && same(fast[3 * v + 2], slow.c))
          << "[" << line << "] vertex " << v;
    }
  }
  EXPECT_GT(direct, 20000);
}

// A first pass reads the heights alone: it must take and refuse the very
// texts the full readers do, or a line would be read by other rules in the
// two passes.
TEST(DataLine, HeightsAloneAreReadFromTheSameTextsAsAllNumbers) {
  std::mt19937 random(5);
  for (int i = 0; i < 200000; ++i) {
    std::string vertex = random() % 10 == 0 ? " " : "";
    std::string line = random() % 20 == 0 ? " " : "";
    for (int k = 0; k < 3; ++k) vertex += randomNumber(random) + randomGap(random);
    for (int k = 0; k < 9; ++k) line += (k > 0 ? randomGap(random) : "") + randomNumber(random);
    if (random() % 16 == 0) vertex += std::string(300, 'x'), line += " " + std::string(300, 'x');

    Numbers all;
    double height = 7;
    const bool vertexRead = readPlainVertex(vertex, all.a, all.b, all.c);
    ASSERT_EQ(readPlainVertexHeight(vertex, height), vertexRead) << "[" << vertex << "]";
    if (vertexRead) {
      ASSERT_TRUE(same(height, all.c)) << "[" << vertex << "]";
    }

    std::array<double, 9> numbers;
    std::array<double, 3> heights;
    const bool lineRead = readPlainTriangle(line, numbers);
    ASSERT_EQ(readPlainTriangleHeights(line, heights), lineRead) << "[" << line << "]";
    if (lineRead) {
      for (int v = 0; v < 3; ++v) ASSERT_TRUE(same(heights[v], numbers[3 * v + 2])) << "[" << line << "] " << v;
    }
  }
}

}  // namespace
}  // namespace morwenth
