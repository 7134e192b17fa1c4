// Base64 as a page carries a .glb: RFC 4648's own cases, and the same text
// whatever blocks the bytes come in (a block may end inside a group).

#include "text/base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace morwenth {
namespace {

// The bytes back from the text, as a browser's atob gives them.
std::string decoded(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<std::uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>(group >> bits & 0xff));
    }
  }
  return out;
}

TEST(Base64, TheStandardsCases) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(base64Length(std::string(c.bytes).size()), std::string(c.text).size());
  }
  EXPECT_EQ(base64(std::string("\xff\xfe\x00\x80", 4)), "//4AgA==");
}

TEST(Base64, BlocksOfAnySizeGiveTheTextOfTheWhole) {
  std::string bytes;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 1000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes.push_back(static_cast<char>(seed >> 24));
  }
  const std::string whole = base64(bytes);
  EXPECT_EQ(decoded(whole), bytes);
  // Blocks of 1 to 7 bytes, each size cycling from a different start, so
  // every block edge falls at every place in a group.
  for (std::size_t first = 1; first <= 7; ++first) {
    for (const std::size_t total :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{997}, bytes.size()}) {
      Base64Encoder encoder;
      std::string text;
      for (std::size_t at = 0, size = first; at < total; at += size, size = size % 7 + 1) {
        encoder.put(std::string_view(bytes).substr(at, std::min(size, total - at)), text);
      }
      encoder.finish(text);
      EXPECT_EQ(text, base64(bytes.substr(0, total))) << "first block " << first << ", " << total << " bytes";
    }
  }
  // Finished, the encoder starts again from nothing.
  Base64Encoder encoder;
  std::string text;
  encoder.put("fo", text);
  encoder.finish(text);
  encoder.put("foo", text);
  encoder.finish(text);
  EXPECT_EQ(text, "Zm8=Zm9v");
}

}  // namespace
}  // namespace morwenth
