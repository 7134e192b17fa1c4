#ifndef MORWENTH_POV_CAMERA_LIGHTS_H_
#define MORWENTH_POV_CAMERA_LIGHTS_H_

// The POV-Ray camera and lights that reproduce the viewer's view. The
// viewer's second and third axes are exchanged on the way (POV-Ray's y is
// up), and the up vector is fixed: the viewer's up direction goes to `sky`.

#include <string_view>

#include "text/text_file.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// The eight lines from "camera {" to "}". `direction` sets the width of the
// view; each road works it out from lines 10 and 26 of info.txt.
void writeCameraBlock(TextWriter& out, const ViewerInfo& info, float direction);

// The two light lines: one at POV-Ray x 0 with the camera's other two
// coordinates, one at the camera raised by a tenth of its height. The roads
// differ only in what stands before the second light's last value.
void writeLightLines(TextWriter& out, const Point3& from, std::string_view beforeLastValue);

}  // namespace morwenth

#endif  // MORWENTH_POV_CAMERA_LIGHTS_H_
