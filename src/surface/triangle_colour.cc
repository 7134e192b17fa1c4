/*
 * Collects options, extent and height range into one ColourRules, then turns each triangle into a
 * colour index by them. colourIndexOf averages the corners, lets the rules that apply overwrite
 * one running index, and clamps it last.
 */
#include "surface/triangle_colour.h"

#include <cmath>

#include "text/number_text.h"

namespace morwenth {

namespace {

// floor(part / whole × 255), stored as the single it is held in.
float scaledFloor(double part, double whole) { return single(floorOf(divide(part, whole) * 255.0)); }

}  // namespace

ColourRules colourRulesFor(const Run& run, const ViewerInfo& info, const HeightRange& heights, TriangleSource source) {
  ColourRules rules;
  rules.source = source;
  rules.squareColouring = run.options.squareColouring;
  rules.radialColouring = run.options.radialColouring;
  rules.cacColouring = run.options.cacColouring && source == TriangleSource::triangleData;
  rules.withMap = !run.options.mapFileName.empty();
  rules.xMax = info.extentMax.x;
  rules.yMax = info.extentMax.y;
  rules.zMin = info.extentMin.z;
  rules.heights = heights;
  return rules;
}

ColourRules patchColourRules(const Run& run, const ViewerInfo& info, const HeightRange& heights,
                             TriangleSource source) {
  // Only this copy is cut, so the caller's info keeps its extent; the height range goes through
  // uncut.
  ViewerInfo patchInfo = info;
  patchInfo.extentMin = cutPointTo3(info.extentMin);
  patchInfo.extentMax = cutPointTo3(info.extentMax);
  return colourRulesFor(run, patchInfo, heights, source);
}

int colourIndexOf(const Triangle& t, const ColourRules& rules) {
  const Point3& a = t.v[0];
  const Point3& b = t.v[1];
  const Point3& c = t.v[2];
  // The absolute value is taken of the mean, not of each corner: x of -3, 0 and 3 gives 0. The
  // mean height keeps its sign.
  const float ax = single(std::fabs((static_cast<double>(a.x) + b.x + c.x) / 3.0));
  const float ay = single(std::fabs((static_cast<double>(a.y) + b.y + c.y) / 3.0));
  const float mz = single((static_cast<double>(a.z) + b.z + c.z) / 3.0);
  const double xMax = rules.xMax, yMax = rules.yMax;
  const HeightRange& h = rules.heights;
  // cacColouring does not turn this off, so on triangle data with a map the height rule below
  // replaces the cac index unless square or radial is on.
  const bool byHeight = !rules.squareColouring && !rules.radialColouring;

  float index = 0;
  if (rules.squareColouring) index = ay > ax ? scaledFloor(ay, yMax) : scaledFloor(ax, xMax);
  if (rules.radialColouring) index = scaledFloor(static_cast<double>(ax) + ay, xMax + yMax);
  if (rules.source == TriangleSource::polygonData) {
    if (byHeight) index = static_cast<float>(toWhole(divide(static_cast<double>(mz) - rules.zMin, h.heightStep)));
  } else {
    if (rules.cacColouring) index = scaledFloor(static_cast<double>(ax) + ay + mz, xMax + yMax + h.heightMax);
    // The larger of the index so far and the height's share wins; with cac on, the index so far is
    // cac's. Heights 0 to 10 and a mean of 5 give 127.
    if (rules.radialColouring) {
      const float high =
          scaledFloor((static_cast<double>(h.heightMin) - mz) * -1.0, static_cast<double>(h.heightMax) - h.heightMin);
      if (high > index) index = high;
    }
    // Three times the step here; without a map this rule never divides.
    if (byHeight && rules.withMap)
      index = static_cast<float>(
          toWhole(divide(static_cast<double>(mz) - rules.zMin, 3.0 * static_cast<double>(h.heightStep))));
  }
  if (index < 0) return 1;  // entry 0 only for an index of exactly 0
  // Clamped while still a float, so a huge index never reaches the conversion to int.
  if (index > 255) return 255;
  return static_cast<int>(index);
}

}  // namespace morwenth
