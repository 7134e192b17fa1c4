#ifndef MORWENTH_LSYSTEM_GENERATOR_COLOURS_H_
#define MORWENTH_LSYSTEM_GENERATOR_COLOURS_H_

// The sixteen colours the generator's names col_0 to col_15 and its colour
// files stand for, as the L-system scenes have always declared them. Each
// lists the components it gives (the others are 0) in its own order and
// with its own digits, so the POV-Ray scene declares them byte for byte as
// ever and the glTF road takes the very same numbers.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace morwenth {

constexpr int kGeneratorColours = 16;

enum class Channel { red, green, blue };

struct ColourComponent {
  Channel channel;
  std::string_view digits;
};

// The components colour `index` (0 to 15) is declared with.
std::span<const ColourComponent> generatorColourComponents(int index);

// The colour as numbers, red, green and blue from 0 to 1 (display values).
std::array<float, 3> generatorColourValues(int index);

// The number of a generator colour text ("col_3" and blanks, as the line
// holds it up to its "}"); nothing when it names none of col_0 to col_15.
std::optional<int> generatorColourNumber(std::string_view colourName);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_GENERATOR_COLOURS_H_
