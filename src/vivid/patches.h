#ifndef MORWENTH_VIVID_PATCHES_H_
#define MORWENTH_VIVID_PATCHES_H_

// The ViVid roads for the viewer's data files: every triangle becomes a patch
// with its own unit normal, in an object file beside a scene that includes
// it. The data file is read twice, first for its heights, then for its
// triangles, and never held in memory.

#include "run/run.h"

namespace morwenth {

// ViVid + polygon data (three vertex lines a triangle).
void convertPolygonData(Run& run);
// ViVid + triangle data (one triangle a line, corners as read).
void convertTriangleData(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_PATCHES_H_
