#ifndef MORWENTH_GLTF_SCENE_COLOURS_H_
#define MORWENTH_GLTF_SCENE_COLOURS_H_

// The colours and names the POV-Ray scenes give the objects, as numbers for
// the glTF file: the generator's col_0 to col_15 as the L-system scene
// declares them, the plain surface's Plum, the names of the textures.

#include <array>
#include <string>
#include <string_view>

#include "lsystem/generator_colours.h"

namespace morwenth {

using DisplayColour = std::array<float, 3>;

inline constexpr char kSurfaceName[] = "Surface";
inline constexpr char kPlainTextureName[] = "Surface_texture";
// The material that draws a surface in the colours of its map.
inline constexpr char kMapTextureName[] = "Colour_map";
// POV-Ray's colors.inc Plum.
inline constexpr DisplayColour kPlum{0.917647f, 0.678431f, 0.917647f};

// The texture of colour-map entry i, as the mesh scene names it: "Colour_17".
std::string mapColourName(int index);

// col_0 to col_15.
const DisplayColour& generatorColour(int index);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_SCENE_COLOURS_H_
