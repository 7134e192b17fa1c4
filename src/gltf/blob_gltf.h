#ifndef MORWENTH_GLTF_BLOB_GLTF_H_
#define MORWENTH_GLTF_BLOB_GLTF_H_

// glTF + the generator's blob form: each colour file's blob (output0.inc to
// output7.inc) as the closed surface POV-Ray draws of it, one triangle list
// of that colour (col_0 to col_7, as the POV-Ray road colours the blobs) in
// baseName + ".glb". Missing colour files are left out and named as on the
// POV-Ray road, which ends the same way.

#include "glb/glb_writer.h"
#include "run/run.h"
#include "text/text_file.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// `first` is output0.inc, open; the generator's failure end is armed.
void convertBlobsToGltf(Run& run, const ViewerInfo& info, const GlbCamera& camera, TextReader& first);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_BLOB_GLTF_H_
