#ifndef MORWENTH_GLB_GLB_MODEL_H_
#define MORWENTH_GLB_GLB_MODEL_H_

// What a .glb holds, as the writer fills it: the structure declared before
// the data, the lists gathered, and (with -compress) the geometries packed.
// The layout and the JSON read it and change nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glb/geometry_weld.h"
#include "glb/instance_pack.h"
#include "glb/meshopt_pack.h"
#include "glb/palette_image.h"
#include "glb/spilled_list.h"

namespace morwenth {

// A pbrMetallicRoughness material; colours linear.
struct GlbMaterial {
  std::string name;
  std::array<float, 3> baseColour{1, 1, 1};
  float metallic = 0;
  float roughness = 0.5f;
  std::array<float, 3> emissive{0, 0, 0};
  bool doubleSided = true;
  // Base colour and emissive share both multiplied by the palette texture.
  bool palette = false;
};

// A perspective camera at `translation`, turned by `rotation` (x, y, z, w)
// from looking down -z with y up. Its far plane is set when the file is
// finished: well past the farthest point of what the file draws.
struct GlbCamera {
  std::string name;
  std::array<double, 3> translation{};
  std::array<double, 4> rotation{0, 0, 0, 1};
  double yfov = 0.8;
  double aspectRatio = 4.0 / 3.0;
  double znear = 0.01;
};

// A KHR_lights_punctual point light; colour linear, intensity in candela.
struct GlbLight {
  std::string name;
  std::array<double, 3> position{};
  std::array<float, 3> colour{1, 1, 1};
  double intensity = 1;
};

struct GlbPrimitive {
  int mesh, geometry, material;
};

// A mesh and the node of the same name that shows it.
struct GlbMesh {
  std::string name;
  int instances = -1;  // the instance list its node draws it by, if any
};

// The instances of one mesh (EXT_mesh_gpu_instancing), one list an attribute.
struct GlbInstances {
  int mesh = 0;
  std::uint64_t count = 0;
  SpilledList translations, rotations, scales;
  InstanceReach reach;
};

struct GlbModel {
  std::string sceneName;
  std::vector<GlbMaterial> materials;
  std::vector<std::unique_ptr<GlbGeometry>> geometries;
  std::vector<GlbMesh> meshes;
  std::vector<GlbPrimitive> primitives;
  std::vector<std::unique_ptr<GlbInstances>> instances;
  std::vector<PaletteColour> palette;
  GlbCamera camera;
  bool hasCamera = false;
  std::vector<GlbLight> lights;
  Bounds instanceDrawn;  // the box of the vertices the instances draw
  bool compress = false;
  std::vector<PositionSteps> meshSteps;                 // with compress, by mesh
  std::vector<std::unique_ptr<PackedGeometry>> packed;  // with compress, by geometry
  std::vector<PackedInstances> packedInstances;         // with compress, by instance list

  const GlbGeometry& geometryOf(const GlbPrimitive& p) const {
    return *geometries[static_cast<std::size_t>(p.geometry)];
  }
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_GLB_MODEL_H_
