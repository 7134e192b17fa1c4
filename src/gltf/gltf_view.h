#ifndef MORWENTH_GLTF_GLTF_VIEW_H_
#define MORWENTH_GLTF_GLTF_VIEW_H_

// The viewer's camera and the POV-Ray scene's two lights as glTF sees them,
// and the materials that stand for POV-Ray's textures.

#include <string>

#include "glb/glb_writer.h"
#include "run/run.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// What the glTF roads name as the target a map is read for.
constexpr char kGltfVersion[] = "glTF 2.0";
// The console's target tag of the glTF roads.
constexpr char kGltfTag[] = "(for glTF 2.0)";

// The camera of the POV-Ray scene of the same directory: its eye, look-at
// point and sky, a vertical field of view of 2 atan(0.5 / direction) (the
// scene's up is 1 long), aspect 4:3. Faults, naming the line of info.txt,
// where no view can be made (eye on the look-at point, up along the view,
// a direction of 0).
GlbCamera viewerCamera(const ViewerInfo& info, float direction);

// The scene's two point lights (white, and 60% grey a tenth above the
// camera), each as bright at the look-at point as a POV-Ray light with
// `diffuse` is there: glTF's lights fall off with the square of the
// distance and glTF's diffuse term divides by pi, POV-Ray's neither.
void addViewerLights(GlbWriter& glb, const ViewerInfo& info);

// -html: the page of the finished `file` (before it is completed), which
// `glb` wrote, named for it, orbiting about the viewer's look-at point.
// Nothing without the word.
void addViewerPage(Run& run, const BinaryWriter& file, const GlbWriter& glb, const ViewerInfo& info);

// The look of one of POV-Ray's textures: a display colour turned linear,
// POV-Ray's ambient share as an emissive share of the colour (glTF has no
// ambient light, and faces no light reaches would be black).
struct Look {
  float ambient = 0.3f;
  float roughness = 0.4f;
  float metallic = 0;
};
// Which faces a material shows. A closed mesh wound outward shows only its
// front faces, so readers may cull the back ones; an open surface (data
// surfaces face away from the camera in places, a leaf either way) shows
// both.
enum class Faces { front, both };
GlbMaterial materialFor(std::string name, const std::array<float, 3>& display, const Look& look, Faces faces);

}  // namespace morwenth

#endif  // MORWENTH_GLTF_GLTF_VIEW_H_
