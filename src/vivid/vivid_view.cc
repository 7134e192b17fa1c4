/*
 * Reads the viewer's info and makes it ready for a ViVid scene: points cut to three decimals,
 * angles in degrees, a view angle and the two output names. Code that takes a VividView finds the
 * cut values in its info, not those read from the file.
 */
#include "vivid/vivid_view.h"

#include "text/number_text.h"

namespace morwenth {

namespace {

constexpr float kPi = 3.141592f;

// The division and the product are done in double precision, and the result is brought back to
// single before the cut.
float degrees(float radians) { return cutTo3(single(static_cast<double>(radians) / kPi * 180.0)); }

}  // namespace

VividView readVividView(Run& run) {
  VividView view;
  view.info = readViewerInfo(run, InfoEcho::vivid);
  ViewerInfo& info = view.info;
  info.extentMin = cutPointTo3(info.extentMin);
  info.extentMax = cutPointTo3(info.extentMax);
  info.fromPoint = cutPointTo3(info.fromPoint);
  info.lookAt = cutPointTo3(info.lookAt);
  info.upVector = {degrees(info.upVector.x), degrees(info.upVector.y), degrees(info.upVector.z)};
  view.viewAngle = single(infoQuotient(info.line10Value, info.line26Value, 26) * 50.0);
  // ViVid takes the tangent of half the angle.
  if (view.viewAngle <= 0 || view.viewAngle >= 180)
    addWarning(run.warnings, "the ViVid view angle is " + std::string(trimLeading(stringForm(view.viewAngle))) +
                                 " degrees (50 times line 10 over line 26 of info.txt); outside 0 to 180 "
                                 "the scene comes out mirrored or empty");
  view.sceneFileName = info.baseName + ".v";
  view.objectFileName = info.baseName + ".vo";
  return view;
}

}  // namespace morwenth
