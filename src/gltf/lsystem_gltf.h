#ifndef MORWENTH_GLTF_LSYSTEM_GLTF_H_
#define MORWENTH_GLTF_LSYSTEM_GLTF_H_

// glTF + L-system: the generator's branches and leaves in baseName + ".glb",
// each line taken apart by the same translation as for the tracers. Each
// branch is POV-Ray's capped cylinder, each leaf its triangle, coloured as
// the POV-Ray L-system scene colours them (col_0 to col_15, or the map's
// entry under radial colouring); one primitive for each colour used. The
// generator's file is read once, on the workers: each colour's leaves and
// its branches' places are put aside as they come (gltf/object_stream),
// the file's structure is made from the counts at the end, and then the
// objects go into their geometries in file order. With -instances each
// colour's branches are one cylinder drawn at every branch
// (EXT_mesh_gpu_instancing, required by the file).

#include "run/run.h"

namespace morwenth {

void convertLsystemToGltf(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_LSYSTEM_GLTF_H_
