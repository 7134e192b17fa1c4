#ifndef MORWENTH_GLB_PALETTE_IMAGE_H_
#define MORWENTH_GLB_PALETTE_IMAGE_H_

// A row of colours as a PNG image, one pixel each: the texture through
// which one primitive draws triangles of many colours. A texture, unlike a
// vertex colour, colours the emissive share as well, which stands in for
// POV-Ray's ambient light.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace morwenth {

using PaletteColour = std::array<std::uint8_t, 3>;  // sRGB-encoded, as the display shows it

// The PNG: 8-bit RGB, as many pixels wide as colours, one high, stored
// without compression (a few hundred bytes either way).
std::string paletteImage(const std::vector<PaletteColour>& colours);

// The texture coordinates (normalized 16-bit) of entry `index` of a palette
// of `entries`: the pixel's centre, which nearest sampling reads alone.
std::array<std::uint16_t, 2> paletteCoordinates(std::uint32_t index, std::size_t entries);

}  // namespace morwenth

#endif  // MORWENTH_GLB_PALETTE_IMAGE_H_
