/*
 * Serves the generator's colours by reference from one table built on first use, and forms the
 * names of map entries.
 */
#include "gltf/scene_colours.h"

namespace morwenth {

namespace {

// The generator's colours as numbers, worked out once.
const std::array<DisplayColour, kGeneratorColours>& generatorTable() {
  // A local static is initialised once even if threads arrive together, and its references stay
  // valid afterwards.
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

}  // namespace morwenth
