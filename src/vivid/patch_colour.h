#ifndef MORWENTH_VIVID_PATCH_COLOUR_H_
#define MORWENTH_VIVID_PATCH_COLOUR_H_

// Which colour-map entry a patch takes: by its distance from the centre
// (square or radial), by its height, or on triangle data also by both
// together. The rules run in a fixed order, a later one replacing what an
// earlier one gave, so the order is part of the result.

#include "common/polygon_data.h"
#include "common/run.h"
#include "vivid/patch_writer.h"
#include "vivid/vivid_view.h"

namespace morwenth {

// The two kinds of data file the patch roads read.
enum class PatchSource {
  polygonData,   // three vertex lines a triangle
  triangleData,  // one triangle a line
};

// Everything the rules look at besides the triangle itself.
struct ColourRules {
  PatchSource source = PatchSource::polygonData;
  bool squareColouring = false;
  bool radialColouring = false;
  bool cacColouring = false;  // triangle data only
  bool withMap = false;
  float xMax = 0, yMax = 0;   // first and second component of the extent's maximum
  float zMin = 0;             // third component of the extent's minimum
  HeightRange heights;
};

ColourRules colourRulesFor(const Run& run, const VividView& view, const HeightRange& heights,
                           PatchSource source);

// The colour-table index of a triangle as read (before any cut), 0 to 255.
// It is worked out for every triangle, map or no map, so a rule's division
// by zero ends the run even when no colour is written.
int patchColourIndex(const Triangle& t, const ColourRules& rules);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_PATCH_COLOUR_H_
