#ifndef MORWENTH_GLB_GLB_LAYOUT_H_
#define MORWENTH_GLB_GLB_LAYOUT_H_

// The binary chunk of a finished model laid out: where each list of what is
// kept goes, and the buffer views and accessors over them, numbered in the
// order the JSON lists them. A geometry that stays empty, and whatever
// draws only it, is left out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glb/glb_model.h"

namespace morwenth {

// A list's bytes as EXT_meshopt_compression finds them in buffer 0.
struct MeshoptView {
  std::uint64_t offset = 0, length = 0, stride = 0, count = 0;
  const char* mode = "";
  const char* filter = nullptr;  // none
};

struct GlbBufferView {
  int buffer = 0;  // 1: the fallback buffer of the packed lists, which holds nothing
  std::uint64_t offset = 0, length = 0;
  std::uint64_t stride = 0;  // 0: not said
  int target = 0;            // 0: not said
  std::optional<MeshoptView> meshopt;
};

struct GlbAccessor {
  int view = 0;
  std::uint64_t offset = 0, count = 0;
  int componentType = 0;
  const char* type = "";
  bool normalized = false;
  std::optional<Bounds> bounds;  // the positions' min and max
};

// The accessors of a kept geometry, by what each holds; -1 where its form
// has none, and indices -1 where it is written unindexed.
struct GeometryAccessors {
  int position = -1, normal = -1, texcoord = -1, indices = -1;
};

struct InstanceAccessors {
  int translation = -1, rotation = -1, scale = -1;
};

// Where a kept geometry's lists start in the binary chunk: its interleaved
// vertices, or packed, each attribute list of its own; and its indices.
struct GeometryPlaces {
  std::uint64_t vertices = 0;
  std::uint64_t positions = 0, normals = 0, coordinates = 0;  // packed
  std::uint64_t indices = 0;
};

struct InstancePlaces {
  std::uint64_t translations = 0, rotations = 0, scales = 0;
};

struct GlbLayout {
  std::vector<GeometryAccessors> geometryAccessors;              // by geometry
  std::vector<GeometryPlaces> geometryPlaces;                    // by geometry
  std::vector<InstanceAccessors> instanceAccessors;              // by instance list
  std::vector<InstancePlaces> instancePlaces;                    // by instance list
  std::vector<std::vector<const GlbPrimitive*>> meshPrimitives;  // the primitives kept, by mesh
  std::vector<GlbBufferView> views;
  std::vector<GlbAccessor> accessors;
  std::string image;  // the palette's PNG, where a kept primitive draws through it
  std::uint64_t imageAt = 0;
  int imageView = -1;
  std::uint64_t binBytes = 0;       // of the binary chunk
  std::uint64_t fallbackBytes = 0;  // of the fallback buffer, with compress
};

GlbLayout layOut(const GlbModel& model);

// `n` and the zeros that make it a multiple of 4 (each list's alignment).
inline std::uint64_t roundUp4(std::uint64_t n) { return (n + 3) / 4 * 4; }

}  // namespace morwenth

#endif  // MORWENTH_GLB_GLB_LAYOUT_H_
