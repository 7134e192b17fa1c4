/*
 * Keeps the sixteen colours as digit texts in one constant table and serves them in two forms. The
 * component list is a view into that table, and the numeric form is parsed from the same list, so
 * the two cannot drift apart. Neither checks the index, which must be 0 to 15.
 */
#include "lsystem/generator_colours.h"

#include <charconv>
#include <cstddef>

namespace morwenth {

namespace {

using enum Channel;

struct Declared {
  std::array<ColourComponent, 3> parts;
  // Entries of parts past this count are blank red ones; reading them would set red back to 0.
  std::size_t count;
};

constexpr Declared kColours[kGeneratorColours] = {
    {{{{red, "1.0"}, {green, "1.0"}, {blue, "1.0"}}}, 3},
    {{{{red, "0.8"}, {green, "0.498039"}, {blue, "0.196078"}}}, 3},
    {{{{red, "1.0"}}}, 1},
    {{{{red, "1.0"}, {green, "1.0"}}}, 2},
    {{{{green, "1.0"}}}, 1},
    {{{{blue, "1.0"}, {green, "1.0"}}}, 2},
    {{{{blue, "1.0"}}}, 1},
    {{{{red, "1.0"}, {blue, "1.0"}}}, 2},
    {{{{red, "0.439216"}, {green, "0.858824"}, {blue, "0.576471"}}}, 3},
    {{{{red, "1.0"}, {green, "0.498039"}, {blue, "0.0"}}}, 3},
    {{{{red, "0.258824"}, {green, "0.258824"}, {blue, "0.435294"}}}, 3},
    {{{{red, "0.6"}, {green, "0.196078"}, {blue, "0.8"}}}, 3},
    {{{{red, "0.439216"}, {green, "0.576471"}, {blue, "0.858824"}}}, 3},
    {{{{red, "0.556863"}, {green, "0.137255"}, {blue, "0.137255"}}}, 3},
    {{{{red, "0.858824"}, {green, "0.858824"}, {blue, "0.439216"}}}, 3},
    {{{{red, "0.623529"}, {green, "0.623529"}, {blue, "0.372549"}}}, 3},
};

}  // namespace

std::span<const ColourComponent> generatorColourComponents(int index) {
  const Declared& d = kColours[index];
  return {d.parts.data(), d.count};
}

std::array<float, 3> generatorColourValues(int index) {
  std::array<float, 3> rgb{0, 0, 0};
  for (const ColourComponent& c : generatorColourComponents(index)) {
    float value = 0;
    std::from_chars(c.digits.data(), c.digits.data() + c.digits.size(), value);
    // The channel's enum value is the slot, so list order does not matter: colour 5 lists blue
    // before green and gives {0, 1, 1}.
    rgb[static_cast<std::size_t>(c.channel)] = value;
  }
  return rgb;
}

}  // namespace morwenth
