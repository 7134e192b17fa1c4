#ifndef MORWENTH_POV_MAP_PIGMENTS_H_
#define MORWENTH_POV_MAP_PIGMENTS_H_

// The colour map's entries as POV-Ray pigments, made once a run so the
// writers of branches, leaves and mesh textures only pick one by index.

#include "viewer/colour_map.h"

namespace morwenth {

// "pigment { color red R green G blue B}" for each entry; entry 0, which no
// map line gives, has its own spacing.
MapTexts mapPigments(const ColourMap& map);

}  // namespace morwenth

#endif  // MORWENTH_POV_MAP_PIGMENTS_H_
