#include "gltf/scene_colours.h"

namespace morwenth {

namespace {

// As the POV-Ray L-system scene declares them ("colour red 0.8 green ...").
constexpr DisplayColour kGenerator[kGeneratorColours] = {
    {1.0f, 1.0f, 1.0f},
    {0.8f, 0.498039f, 0.196078f},
    {1.0f, 0, 0},
    {1.0f, 1.0f, 0},
    {0, 1.0f, 0},
    {0, 1.0f, 1.0f},
    {0, 0, 1.0f},
    {1.0f, 0, 1.0f},
    {0.439216f, 0.858824f, 0.576471f},
    {1.0f, 0.498039f, 0},
    {0.258824f, 0.258824f, 0.435294f},
    {0.6f, 0.196078f, 0.8f},
    {0.439216f, 0.576471f, 0.858824f},
    {0.556863f, 0.137255f, 0.137255f},
    {0.858824f, 0.858824f, 0.439216f},
    {0.623529f, 0.623529f, 0.372549f},
};

}  // namespace

std::string mapColourName(int index) { return "Colour_" + std::to_string(index); }

const DisplayColour& generatorColour(int index) { return kGenerator[index]; }

std::optional<int> generatorColourNumber(std::string_view colourName) {
  constexpr std::string_view kPrefix = "col_";
  if (!colourName.starts_with(kPrefix)) return std::nullopt;
  std::size_t i = kPrefix.size();
  int number = 0;
  int digits = 0;
  while (i < colourName.size() && colourName[i] >= '0' && colourName[i] <= '9' && digits < 3) {
    number = number * 10 + (colourName[i] - '0');
    ++i;
    ++digits;
  }
  for (; i < colourName.size(); ++i) {
    if (colourName[i] != ' ') return std::nullopt;
  }
  if (digits == 0 || number >= kGeneratorColours) return std::nullopt;
  return number;
}

}  // namespace morwenth
