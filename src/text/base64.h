#ifndef MORWENTH_TEXT_BASE64_H_
#define MORWENTH_TEXT_BASE64_H_

// Base64 (RFC 4648, with padding, no line breaks) made as the bytes come:
// a page carries a .glb of hundreds of megabytes, read back in blocks, so
// the encoder holds at most the two bytes of a group not yet complete.

#include <cstdint>
#include <string>
#include <string_view>

namespace morwenth {

class Base64Encoder {
 public:
  // Appends to `out` the text of every group of three bytes completed by
  // `bytes`, keeping what is left over for the next call.
  void put(std::string_view bytes, std::string& out);
  // Appends the last group, padded; the encoder is then empty again.
  void finish(std::string& out);

 private:
  unsigned char held_[2] = {};
  std::size_t heldCount_ = 0;
};

// The base64 text of `bytes` at once.
std::string base64(std::string_view bytes);
// The length of the base64 text of `bytes` bytes.
constexpr std::uint64_t base64Length(std::uint64_t bytes) { return (bytes + 2) / 3 * 4; }

}  // namespace morwenth

#endif  // MORWENTH_TEXT_BASE64_H_
