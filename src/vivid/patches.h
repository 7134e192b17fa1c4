#ifndef MORWENTH_VIVID_PATCHES_H_
#define MORWENTH_VIVID_PATCHES_H_

#include "common/run.h"

namespace morwenth {

// ViVid + polygon data: every triangle a patch with its unit normal.
void convertPolygonData(Run& run);
// ViVid + triangle data: the same road for one triangle a line.
void convertTriangleData(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_PATCHES_H_
