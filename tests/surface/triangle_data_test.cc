#include "surface/triangle_data.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace morwenth {
namespace {

TEST(TriangleData, ALineIsCutAfterItsThirdSixthAndNinthBlank) {
  struct Case {
    const char* line;
    const char* t1;
    const char* t2;
    const char* t3;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9", "1 2 3  ", " 4 5 6 ", " 7 8 9 "},
      {"1 2 3 4 5 6 7 8 9 10 11", "1 2 3  ", " 4 5 6 ", " 7 8 9 "},
      {"1 2 3  4 5 6 7 8 9", "1 2 3  ", "  4 5 ", " 6 7 8 "},  // an empty field shifts the pieces
      {"{ 1 2 3 4 5 6 7 8", "{ 1 2  ", " 3 4 5 ", " 6 7 8 "},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    TriangleTexts texts;
    splitTriangleLine(line, texts);
    EXPECT_EQ(texts.t1, c.t1) << c.line;
    EXPECT_EQ(texts.t2, c.t2) << c.line;
    EXPECT_EQ(texts.t3, c.t3) << c.line;
  }
}

TEST(TriangleData, ALineWithFewerThanNineFieldsCannotBeSplit) {
  for (const char* line : {"", "1 2 3 4 5 6 7 8", "1 2 3", "123456789"}) {
    std::string l = line;
    TriangleTexts texts;
    EXPECT_THROW(splitTriangleLine(l, texts), Fault) << "[" << line << "]";
  }
}

TEST(TriangleData, TheCornersOfALine) {
  struct Case {
    const char* line;
    std::array<double, 9> numbers;
  } cases[] = {
      {"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"-1.5 2.25 3 4 5 6 7 8 9 10", {-1.5, 2.25, 3, 4, 5, 6, 7, 8, 9}},
      {"1 2 3  4 5 6 7 8 9", {1, 2, 3, 0, 4, 5, 6, 7, 8}},
      {"1e1 2 3 4 5 6 7 8 9", {10, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"1 2 3 4 5 6 7 8 9 ", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    TriangleTexts texts;
    const std::array<VertexNumbers, 3> corners = triangleLineNumbers(line, texts);
    for (int v = 0; v < 3; ++v) {
      EXPECT_EQ(corners[v].a, c.numbers[3 * v]) << c.line << " corner " << v;
      EXPECT_EQ(corners[v].b, c.numbers[3 * v + 1]) << c.line << " corner " << v;
      EXPECT_EQ(corners[v].c, c.numbers[3 * v + 2]) << c.line << " corner " << v;
    }
  }
  // A blank in front leaves the first text two numbers; two blanks inside
  // the first group leave it without its third blank.
  for (const char* line : {" 1 2 3 4 5 6 7 8 9", "1  2 3 4 5 6 7 8 9"}) {
    std::string l = line;
    TriangleTexts texts;
    EXPECT_THROW(triangleLineNumbers(l, texts), Fault) << "[" << line << "]";
  }
}

}  // namespace
}  // namespace morwenth
