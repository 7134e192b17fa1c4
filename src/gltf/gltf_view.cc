/*
 * Carries the viewer's eye, look-at point and colours into glTF's frame and linear light, as a
 * camera, two point lights, materials and the optional page. Camera and material are plain values
 * the caller hands to the writer, while the lights go straight into it and so must be added before
 * its start(). The page takes its drawn counts from the writer, so it comes last.
 */
#include "gltf/gltf_view.h"

#include <cmath>
#include <numbers>

#include "base/failure.h"
#include "gltf/gltf_axes.h"
#include "page/viewer_page.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

// POV-Ray's share of a light that its textures' diffuse term takes; the
// glTF lights are set so that their diffuse light at the look-at point is
// this much of each light's colour.
constexpr double kDiffuse = 0.7;
constexpr float kGray60 = 0.6f;

// The length must not be 0; viewerCamera checks its vectors before it calls this.
Vec3d unit(const Vec3d& v) { return (1.0 / length(v)) * v; }

std::array<double, 3> asArray(const Vec3d& v) { return {v.x, v.y, v.z}; }

}  // namespace

GlbCamera viewerCamera(const ViewerInfo& info, float direction) {
  const Vec3d eye = gltfFromViewer(info.fromPoint);
  const Vec3d at = gltfFromViewer(info.lookAt);
  const Vec3d up = gltfFromViewer(info.upVector);
  const double distance = length(at - eye);
  // Written as a negation so that a NaN distance faults too.
  if (!(distance > 0))
    faultAt(kInfoFileName, 28, "the look-at point is the eye itself, so the camera sees nowhere" + infoFieldNote(28));
  if (direction == 0)
    faultAt(kInfoFileName, 26, "the camera's direction comes out 0, a view of 180 degrees" + infoFieldNote(26));
  // A glTF camera looks down its own -z, so z points from the look-at point back to the eye.
  const Vec3d z = unit(eye - at);
  const Vec3d side = cross(up, z);
  if (!(length(side) > 0))
    faultAt(kInfoFileName, 29, "the up direction lies along the view, so the picture has no up" + infoFieldNote(29));
  const Vec3d x = unit(side);
  const Vec3d y = cross(z, x);
  // The camera's axes are the columns, so the matrix turns camera directions into scene ones.
  const Matrix3 frame{{{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}};
  GlbCamera camera;
  camera.name = "Camera";
  camera.translation = asArray(eye);
  camera.rotation = quaternionOf(frame);
  // The sign of direction is dropped; a direction of 1 gives 2 atan(0.5), about 0.93 radians or 53
  // degrees.
  camera.yfov = 2.0 * std::atan(0.5 / std::fabs(static_cast<double>(direction)));
  camera.aspectRatio = 4.0 / 3.0;
  camera.znear = distance / 1000.0;
  return camera;
}

void addViewerLights(GlbWriter& glb, const ViewerInfo& info) {
  const Point3& from = info.fromPoint;
  const Vec3d at = gltfFromViewer(info.lookAt);
  const float raised = secondLightHeight(from.z);
  // The viewer's y and z are swapped to make POV-Ray points: an eye at (3, 4, 5) puts the first
  // light at glTF (0, 5, -4).
  const Vec3d places[2] = {gltfFromPov({0, from.z, from.y}), gltfFromPov({from.x, raised, from.y})};
  const float grey = linearFromDisplay(kGray60);
  const std::array<float, 3> colours[2] = {{1, 1, 1}, {grey, grey, grey}};
  const char* names[2] = {"Light (white)", "Light (60% grey, above the camera)"};
  for (int i = 0; i < 2; ++i) {
    GlbLight light;
    light.name = names[i];
    light.position = asArray(places[i]);
    light.colour = colours[i];
    const double d = length(at - places[i]);
    // The falloff by d * d and the division by pi cancel out: at distance 10 this is about 220
    // candela, and 220 / 100 / pi is 0.7 again.
    light.intensity = kDiffuse * std::numbers::pi * d * d;
    glb.addLight(light);
  }
}

void addViewerPage(Run& run, const BinaryWriter& file, const GlbWriter& glb, const ViewerInfo& info) {
  if (!run.options.html) return;
  const std::string pageName = pageNameFor(file.name());
  run.setStep("writing " + pageName);
  const GlbDrawn drawn = glb.drawn();
  writeViewerPage(run, file, pageName,
                  {info.baseName, drawn.triangles, drawn.drawCalls, asArray(gltfFromViewer(info.lookAt))});
}

GlbMaterial materialFor(std::string name, const std::array<float, 3>& display, const Look& look, Faces faces) {
  GlbMaterial m;
  m.name = std::move(name);
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(k);
    m.baseColour[i] = linearFromDisplay(display[i]);
    // Uses the linear colour set just above, not the display value.
    m.emissive[i] = single(static_cast<double>(look.ambient) * m.baseColour[i]);
  }
  m.metallic = look.metallic;
  m.roughness = look.roughness;
  m.doubleSided = faces == Faces::both;
  return m;
}

}  // namespace morwenth
