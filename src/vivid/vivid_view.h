#ifndef MORWENTH_VIVID_VIVID_VIEW_H_
#define MORWENTH_VIVID_VIVID_VIEW_H_

// The viewer's info as the three ViVid roads use it: values cut to three
// decimals, the up direction in degrees, a view angle and the two file names.

#include <string>

#include "run/run.h"
#include "viewer/viewer_info.h"

namespace morwenth {

struct VividView {
  ViewerInfo info;             // extent, from, at cut to three decimals; up in degrees, cut
  float viewAngle = 0;         // line10Value / line26Value × 50
  std::string sceneFileName;   // baseName + ".v"
  std::string objectFileName;  // baseName + ".vo"
};

// readViewerInfo with one empty line after the echo, then the ViVid values.
// A zero line26Value divides by zero after the whole echo.
VividView readVividView(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_VIVID_VIEW_H_
