#ifndef MORWENTH_GLTF_GLB_WRITER_H_
#define MORWENTH_GLTF_GLB_WRITER_H_

// One binary glTF 2.0 file (.glb) written as its data comes, memory flat
// however many triangles it holds.
//
// How it is used: first the whole structure is declared (materials,
// geometries, meshes and their primitives, instance lists, the camera, the
// lights); start() then fixes the layout; then the data is put, in any order
// among the geometries of known size and in turn among the growing ones;
// finish() writes the JSON and the headers. The file is a TextWriter of the
// run, so it is committed and put in place with the run's other outputs.
//
// Layout: the JSON chunk comes first in a .glb, but what it says (counts,
// bounds) is known only at the end. Its room is reserved at the front, as
// long as the JSON would be with every number at its widest; the binary
// chunk follows it, each geometry's vertex list, index list and instance
// lists in a range of their own, written through small buffers straight to
// their place. At the end the JSON is written into its room, blanks filling
// what it leaves (a JSON chunk may end in blanks).
//
// A geometry is what one mesh primitive of one material draws: triangles,
// each vertex a position and a normal (float32, glTF's axes, interleaved in
// 24 bytes), listed three a triangle (no index list) or through a uint32
// index list. Its size is either known before start() (a range of its own,
// filled in any order of puts), or kGrowing: such geometries are laid out
// after all the others, one after another, in the order they are first put
// to (a growing geometry is done once another one is put to; it may not
// take more then). Position bounds (the accessor's min and max, as float32)
// are tracked as vertices are put. A growing geometry that stays empty, and
// whatever draws only it, is left out of the file.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_file.h"

namespace morwenth {

using Vec3f = std::array<float, 3>;

// The smallest box holding the positions put so far.
struct Bounds {
  Vec3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity()};
  Vec3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity()};
  void take(const Vec3f& p) {
    for (int k = 0; k < 3; ++k) {
      if (p[k] < min[k]) min[k] = p[k];
      if (p[k] > max[k]) max[k] = p[k];
    }
  }
  void take(const Bounds& other) {
    take(other.min);
    take(other.max);
  }
};

// Vertices gathered in memory in the file's own form: by a worker for its
// piece of the input, or by a road before they go to their geometry.
struct VertexBlock {
  std::string bytes;
  Bounds bounds;
  std::uint64_t count = 0;
  void put(const Vec3f& position, const Vec3f& normal);
  void clear() {
    bytes.clear();
    bounds = Bounds{};
    count = 0;
  }
};

constexpr std::size_t kVertexBytes = 24;

// One instance of a mesh drawn with EXT_mesh_gpu_instancing.
struct InstanceRecord {
  Vec3f translation;
  std::array<float, 4> rotation;  // unit quaternion x, y, z, w
  Vec3f scale;
};

// Instances gathered in memory, one list per attribute as the file holds them.
struct InstanceBlock {
  std::string translations, rotations, scales;
  std::uint64_t count = 0;
  void put(const InstanceRecord& r);
  void clear() {
    translations.clear();
    rotations.clear();
    scales.clear();
    count = 0;
  }
};

// A pbrMetallicRoughness material; colours linear.
struct GlbMaterial {
  std::string name;
  Vec3f baseColour{1, 1, 1};
  float metallic = 0;
  float roughness = 0.5f;
  Vec3f emissive{0, 0, 0};
  bool doubleSided = true;
};

// A perspective camera at `translation`, turned by `rotation` (x, y, z, w)
// from looking down -z with y up.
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
  Vec3f colour{1, 1, 1};
  double intensity = 1;
};

constexpr std::uint64_t kGrowing = std::numeric_limits<std::uint64_t>::max();

class GlbWriter {
 public:
  // `file` is a fresh output of the run; the writer only ever writes it in place.
  GlbWriter(TextWriter& file, std::string sceneName);
  ~GlbWriter();
  GlbWriter(const GlbWriter&) = delete;
  GlbWriter& operator=(const GlbWriter&) = delete;

  // The structure, before start(). Each returns the new item's number.
  int addMaterial(const GlbMaterial& material);
  // `vertices` vertices (kGrowing: not known yet), and `indices` uint32
  // indices (0: none, the vertices taken three a triangle; a growing
  // geometry has none).
  int addGeometry(std::uint64_t vertices, std::uint64_t indices = 0);
  // A mesh and the node, named `name`, that shows it.
  int addMesh(std::string name);
  void addPrimitive(int mesh, int geometry, int material);
  // The mesh's node draws the mesh once for each of `count` instances
  // (EXT_mesh_gpu_instancing, listed as required).
  int addInstances(int mesh, std::uint64_t count);
  void setCamera(const GlbCamera& camera);
  void addLight(const GlbLight& light);

  // Fixes the layout; nothing more may be declared. Faults when the lists
  // of known size already make the file too large for a .glb (4 GiB).
  void start();

  // The data, after start().
  void putVertices(int geometry, const VertexBlock& block);
  void putVertex(int geometry, const Vec3f& position, const Vec3f& normal);
  void putIndices(int geometry, const std::uint32_t* indices, std::size_t count);
  void putInstances(int instances, const InstanceBlock& block);
  // Vertices put to the geometry so far.
  std::uint64_t vertexCount(int geometry) const;

  // Writes the JSON and the headers. Faults when a position is not finite
  // (glTF has no number for it); a range of known size left short is a
  // fault of the program.
  void finish();

 private:
  struct Range;
  struct Geometry;
  struct Primitive {
    int mesh, geometry, material;
  };
  struct Mesh;
  struct Instances;
  class JsonText;
  Range& openGrowing(int geometry);
  std::uint64_t binStart() const;  // where the binary chunk's data starts in the file
  std::string json(bool widest) const;
  void lay(Range& range, std::uint64_t bytes);

  TextWriter& file_;
  std::string sceneName_;
  std::vector<GlbMaterial> materials_;
  std::vector<std::unique_ptr<Geometry>> geometries_;
  std::vector<Mesh> meshes_;
  std::vector<Primitive> primitives_;
  std::vector<std::unique_ptr<Instances>> instances_;
  GlbCamera camera_;
  bool hasCamera_ = false;
  std::vector<GlbLight> lights_;
  bool started_ = false;
  std::uint64_t jsonRoom_ = 0;   // bytes reserved for the JSON chunk's text
  std::uint64_t binEnd_ = 0;     // end of the ranges laid out so far
  int growing_ = -1;             // the growing geometry being put to
  std::size_t bufferBytes_ = 1 << 16;
};

}  // namespace morwenth

#endif  // MORWENTH_GLTF_GLB_WRITER_H_
