#ifndef MORWENTH_GLTF_SURFACE_GLTF_H_
#define MORWENTH_GLTF_SURFACE_GLTF_H_

// glTF + polygon or triangle data: the data file's triangles in baseName +
// ".glb", read and coloured as on the POV-Ray mesh road (the same words),
// but with the corners as read, not cut: the normals (the corners' under
// -smooth, each triangle's own otherwise) and the triangles left out for
// want of area follow those corners. One primitive for each colour used,
// with the viewer's camera and the POV-Ray scene's lights. With a map the
// file is read once more before the triangles are written, to count each
// colour's triangles, so that each colour's list is written in its place
// as the file is read.

#include "run/run.h"
#include "surface/triangle.h"

namespace morwenth {

void convertSurfaceToGltf(Run& run, TriangleSource source);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_SURFACE_GLTF_H_
