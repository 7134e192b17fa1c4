#ifndef MORWENTH_POV_MESH_SCENE_H_
#define MORWENTH_POV_MESH_SCENE_H_

// POV-Ray + polygon or triangle data with -mesh: the data file's triangles
// as one POV-Ray mesh in baseName + ".inc", read, cut, coloured and left out
// exactly as the ViVid patches are, beside a scene baseName + ".pov" with
// the viewer's camera and lights. Mesh objects came with POV-Ray 3, so both
// files are written for POV-Ray 3.7 whatever the other words say. The data
// file is read twice (under -smooth a third time, unless the height pass's
// workers filled the corner table) and never held in memory.

#include "run/run.h"
#include "surface/triangle.h"

namespace morwenth {

// The road; says "Done!" once both files are in place.
void convertMesh(Run& run, TriangleSource source);

}  // namespace morwenth

#endif  // MORWENTH_POV_MESH_SCENE_H_
