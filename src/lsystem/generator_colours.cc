/*
 * Keeps each colour as digit texts in one table, from which both the declared form and the numbers
 * are taken, so the two cannot drift apart. The numbers are parsed from the same components that a
 * caller writing text receives. Going from a colour's text to its number needs only the table's
 * size.
 */
#include "lsystem/generator_colours.h"

#include <charconv>
#include <cstddef>

namespace morwenth {

namespace {

using enum Channel;

struct Declared {
  std::array<ColourComponent, 3> parts;
  // Parts past the count are zeroed and look like red with no digits; reading them would turn
  // colour 2 black.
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
    // The channel picks the place, not the order listed: colour 5 gives blue before green and
    // becomes {0, 1, 1}.
    rgb[static_cast<std::size_t>(c.channel)] = value;
  }
  return rgb;
}

std::optional<int> generatorColourNumber(std::string_view colourName) {
  constexpr std::string_view kPrefix = "col_";
  if (!colourName.starts_with(kPrefix)) return std::nullopt;
  std::size_t i = kPrefix.size();
  int number = 0;
  int digits = 0;
  // Stopping at three digits keeps the number small; a fourth is left to the next loop, which
  // refuses it as it is no blank.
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
