/*
 * Turns the generator's colour indexes and colour texts into numbers for a glTF scene. The table
 * is filled on first use and then read by reference; a number parsed from a text is within its
 * range.
 */
#include "gltf/scene_colours.h"

namespace morwenth {

namespace {

// The generator's colours as numbers, worked out once.
const std::array<DisplayColour, kGeneratorColours>& generatorTable() {
  static const std::array<DisplayColour, kGeneratorColours> table = [] {
    std::array<DisplayColour, kGeneratorColours> colours{};
    for (int i = 0; i < kGeneratorColours; ++i) colours[static_cast<std::size_t>(i)] = generatorColourValues(i);
    return colours;
  }();
  return table;
}

}  // namespace

std::string mapColourName(int index) { return "Colour_" + std::to_string(index); }

const DisplayColour& generatorColour(int index) { return generatorTable()[static_cast<std::size_t>(index)]; }

std::optional<int> generatorColourNumber(std::string_view colourName) {
  constexpr std::string_view kPrefix = "col_";
  if (!colourName.starts_with(kPrefix)) return std::nullopt;
  std::size_t i = kPrefix.size();
  int number = 0;
  int digits = 0;
  // At most three digits are read, so "col_015" gives 15, while the fourth digit of "col_0003"
  // meets the blank check below and is refused.
  while (i < colourName.size() && colourName[i] >= '0' && colourName[i] <= '9' && digits < 3) {
    number = number * 10 + (colourName[i] - '0');
    ++i;
    ++digits;
  }
  for (; i < colourName.size(); ++i) {
    if (colourName[i] != ' ') return std::nullopt;
  }
  // Without the digit count a bare "col_" would pass as colour 0.
  if (digits == 0 || number >= kGeneratorColours) return std::nullopt;
  return number;
}

}  // namespace morwenth
