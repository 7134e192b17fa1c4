#ifndef MORWENTH_VIVID_PATCH_SCENE_H_
#define MORWENTH_VIVID_PATCH_SCENE_H_

// The ViVid scene around a patch object file: banner, studio, two lights, a
// surface (plum without a map; with one each patch brings its own), a
// neutral transform and the include line. Triangle data can ask for a bumpy
// metal surface on top.

#include "run/run.h"
#include "surface/triangle_colour.h"
#include "vivid/vivid_view.h"

namespace morwenth {

// Creates view.sceneFileName and writes the whole scene into it.
void writePatchScene(Run& run, const VividView& view, TriangleSource source);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_PATCH_SCENE_H_
