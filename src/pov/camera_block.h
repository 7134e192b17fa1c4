#ifndef MORWENTH_POV_CAMERA_BLOCK_H_
#define MORWENTH_POV_CAMERA_BLOCK_H_

// The POV-Ray camera that reproduces the viewer's view. The viewer's second
// and third axes are exchanged on the way (POV-Ray's y is up), and the up
// vector is fixed: the viewer's up direction goes to `sky`.

#include "common/text_file.h"
#include "common/viewer_info.h"

namespace morwenth {

// The eight lines from "camera {" to "}". `direction` sets the width of the
// view; each road works it out from lines 10 and 26 of info.txt.
void writeCameraBlock(TextWriter& out, const ViewerInfo& info, float direction);

}  // namespace morwenth

#endif  // MORWENTH_POV_CAMERA_BLOCK_H_
