/*
 * Builds a one-row PNG in memory, byte by byte, and maps palette entries to its pixels. The pixels
 * go into one stored zlib block, so the colour count must keep the row within 65535 bytes.
 */
#include "glb/palette_image.h"

#include <cmath>
#include <string_view>

namespace morwenth {

namespace {

std::uint32_t crc32Of(std::string_view bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // The subtraction gives all ones when the low bit is set, else zero, so the polynomial goes in
    // without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t adler32Of(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void putBigEndian(std::string& to, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The length counts the data alone, while the CRC covers type and data together.
void putChunk(std::string& to, std::string_view type, std::string_view data) {
  putBigEndian(to, static_cast<std::uint32_t>(data.size()));
  std::string typed(type);
  typed.append(data);
  to.append(typed);
  putBigEndian(to, crc32Of(typed));
}

}  // namespace

std::string paletteImage(const std::vector<PaletteColour>& colours) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  putBigEndian(header, static_cast<std::uint32_t>(colours.size()));
  putBigEndian(header, 1);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  std::string row(1, '\0');  // the row's filter: none
  for (const PaletteColour& c : colours) {
    for (const std::uint8_t v : c) row.push_back(static_cast<char>(v));
  }
  // A zlib stream of one stored block (a row of 256 colours is 769 bytes,
  // well under a stored block's 65535).
  std::string z("\x78\x01", 2);
  z.push_back('\x01');
  const auto n = static_cast<std::uint16_t>(row.size());
  z.push_back(static_cast<char>(n & 0xff));
  z.push_back(static_cast<char>(n >> 8));
  // A stored block repeats its length complemented: 769 is written 01 03, then FE FC.
  z.push_back(static_cast<char>(~n & 0xff));
  z.push_back(static_cast<char>((~n >> 8) & 0xff));
  z += row;
  // The checksum covers the row with its filter byte, not the block's header.
  putBigEndian(z, adler32Of(row));
  putChunk(png, "IDAT", z);
  putChunk(png, "IEND", {});
  return png;
}

std::array<std::uint16_t, 2> paletteCoordinates(std::uint32_t index, std::size_t entries) {
  // `index` must be below `entries`, which keeps u under 1: entry 0 of 256 gives 127.998, stored
  // as 128.
  const double u = (index + 0.5) / static_cast<double>(entries);
  return {static_cast<std::uint16_t>(std::lround(u * 65535.0)), 32768};
}

}  // namespace morwenth
