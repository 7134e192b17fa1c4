#ifndef MORWENTH_SURFACE_TRIANGLE_COLOUR_H_
#define MORWENTH_SURFACE_TRIANGLE_COLOUR_H_

// Which colour-map entry a patch takes: by its distance from the centre
// (square or radial), by its height, or on triangle data also by both
// together. The rules run in a fixed order, a later one replacing what an
// earlier one gave, so the order is part of the result.

#include "run/run.h"
#include "surface/polygon_data.h"
#include "surface/triangle.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// Everything the rules look at besides the triangle itself.
struct ColourRules {
  TriangleSource source = TriangleSource::polygonData;
  bool squareColouring = false;
  bool radialColouring = false;
  bool cacColouring = false;  // triangle data only
  bool withMap = false;
  float xMax = 0, yMax = 0;  // first and second component of the extent's maximum
  float zMin = 0;            // third component of the extent's minimum
  HeightRange heights;
};

// `info` as the road reads it (the ViVid roads cut it to three decimals).
ColourRules colourRulesFor(const Run& run, const ViewerInfo& info, const HeightRange& heights, TriangleSource source);
// The rules of the ViVid patches of the same data, for the roads that colour
// each triangle as its patch (the mesh, glTF): the extent cut as the patch
// roads read it.
ColourRules patchColourRules(const Run& run, const ViewerInfo& info, const HeightRange& heights, TriangleSource source);

// The colour-table index of a triangle as read (before any cut), 0 to 255.
// It is worked out for every triangle, map or no map, so a rule's division
// by zero ends the run even when no colour is written.
int colourIndexOf(const Triangle& t, const ColourRules& rules);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_TRIANGLE_COLOUR_H_
