/*
 * Turns bytes into base64 text as they come, in calls of any size: put first fills the group held
 * over, encodes whole groups straight from the input and holds the rest, which finish must write
 * after the last put.
 */
#include "text/base64.h"

namespace morwenth {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// `bytes` counts the real bytes; the others must be 0. The single byte 77 gives digits 19 and 16,
// so "TQ==".
void putGroup(unsigned a, unsigned b, unsigned c, std::size_t bytes, std::string& out) {
  const unsigned group = a << 16 | b << 8 | c;
  out.push_back(kDigits[group >> 18 & 63]);
  out.push_back(kDigits[group >> 12 & 63]);
  out.push_back(bytes > 1 ? kDigits[group >> 6 & 63] : '=');
  out.push_back(bytes > 2 ? kDigits[group & 63] : '=');
}

}  // namespace

void Base64Encoder::put(std::string_view bytes, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  while (heldCount_ > 0 && heldCount_ < 3 && left > 0) {
    if (heldCount_ == 2) {
      putGroup(held_[0], held_[1], *p++, 3, out);
      --left;
      heldCount_ = 0;
      break;
    }
    held_[heldCount_++] = *p++;
    --left;
  }
  out.reserve(out.size() + left / 3 * 4 + 4);
  for (; left >= 3; left -= 3, p += 3) putGroup(p[0], p[1], p[2], 3, out);
  // At most two bytes are left here, and held_ is empty if there are any.
  while (left > 0) {
    held_[heldCount_++] = *p++;
    --left;
  }
}

void Base64Encoder::finish(std::string& out) {
  if (heldCount_ > 0) putGroup(held_[0], heldCount_ > 1 ? held_[1] : 0, 0, heldCount_, out);
  heldCount_ = 0;
}

std::string base64(std::string_view bytes) {
  std::string out;
  Base64Encoder encoder;
  encoder.put(bytes, out);
  encoder.finish(out);
  return out;
}

}  // namespace morwenth
