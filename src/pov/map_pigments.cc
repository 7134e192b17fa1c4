/*
 * Turns a colour map into pigment texts under the same indices; entry 0 is fixed black and never
 * read from the map, so the loop starts at 1.
 */
#include "pov/map_pigments.h"

#include "text/number_text.h"

namespace morwenth {

MapTexts mapPigments(const ColourMap& map) {
  MapTexts pigments;
  pigments[0] = "pigment { color red 0 green 0 blue 0 }";
  for (std::size_t i = 1; i < pigments.size(); ++i) {
    const std::array<float, 3>& c = map.rgb[i];
    pigments[i] =
        "pigment { color red" + stringForm(c[0]) + " green" + stringForm(c[1]) + " blue" + stringForm(c[2]) + "}";
  }
  return pigments;
}

}  // namespace morwenth
