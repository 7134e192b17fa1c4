/*
 * Turns the colour map into ready texts, with entry 0 fixed as black and the others joined from
 * their three components.
 */
#include "vivid/map_surfaces.h"

#include <string>

#include "text/number_text.h"

namespace morwenth {

namespace {

// Other components get no blank here, so the joins below rely on stringForm to begin them with
// one.
std::string apart(const std::string& component) { return component.starts_with('-') ? " " + component : component; }

}  // namespace

MapSurfaces mapSurfaces(const ColourMap& map) {
  MapSurfaces texts;
  texts.surface[0] = "surface {f_base  diff 0 0 0}";
  texts.diffuse[0] = "diff 0 0 0}";
  for (std::size_t i = 1; i < texts.surface.size(); ++i) {
    const std::array<float, 3>& c = map.rgb[i];
    const std::string rgb = stringForm(c[0]) + apart(stringForm(c[1])) + apart(stringForm(c[2]));
    texts.surface[i] = "surface {f_base  diff" + rgb + "}";
    texts.diffuse[i] = "diff " + rgb + "}";
  }
  return texts;
}

}  // namespace morwenth
