#ifndef MORWENTH_VIVID_MAP_SURFACES_H_
#define MORWENTH_VIVID_MAP_SURFACES_H_

// The colour map's entries as ViVid texts, made once a run so the writers of
// patches, branches and leaves only pick one by index.

#include "viewer/colour_map.h"

namespace morwenth {

struct MapSurfaces {
  MapTexts surface;  // "surface {f_base  diff R G B}", a patch's whole surface
  MapTexts diffuse;  // "diff R G B}", the end of a branch's or leaf's surface line
};

// ViVid takes a number text up to the next blank, so a green or blue that
// begins with "-" is set apart from the number before it. Entry 0, which no
// map line gives, has its own spacing in the diffuse text.
MapSurfaces mapSurfaces(const ColourMap& map);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_MAP_SURFACES_H_
