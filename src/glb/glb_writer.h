#ifndef MORWENTH_GLB_GLB_WRITER_H_
#define MORWENTH_GLB_GLB_WRITER_H_

// One binary glTF 2.0 file (.glb) written as its data comes, memory flat
// however many triangles it holds.
//
// How it is used: first the whole structure is declared (materials,
// geometries, meshes and their primitives, instance lists, the palette, the
// camera, the lights); start() then fixes it; then the corners are put, in
// any order among the geometries; finish() writes the file. The file is a
// TextWriter of the run, so it is committed and put in place with the run's
// other outputs.
//
// A geometry is what one mesh primitive draws: triangles through an index
// list over welded vertices (a corner equal to a vertex already in the
// geometry's part takes that vertex), each vertex a position, a normal
// where the geometry has them (without, readers draw the triangles flat)
// and palette texture coordinates where its material is drawn through the
// palette. The vertices are welded in parts whose tables are bounded, so
// memory stays flat; the same corners in the same order make the same file,
// however the work was shared out. Indices are 16 bits where the
// geometry's vertices allow it, else 32.
//
// Layout: the JSON chunk comes first in a .glb, but what it says (counts,
// bounds) is known only at the end. So each list of the binary chunk (a
// geometry's vertices, its indices, an instance list) is gathered through a
// small buffer into a spill file beside the output, and finish() writes the
// JSON, exact and without padding past the 4-byte alignment, and then the
// lists after it, one after another. A geometry that stays empty, and
// whatever draws only it, is left out of the file.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/point3.h"
#include "glb/meshopt_pack.h"
#include "glb/palette_image.h"
#include "text/spill_file.h"
#include "glb/vertex_weld.h"
#include "text/text_file.h"

namespace morwenth {


// The smallest box holding the positions put so far.
struct Bounds {
  Point3 min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::infinity()};
  Point3 max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity()};
  void take(const Point3& p) {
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

// What a geometry's vertices hold besides their position, and how it is
// welded.
struct VertexForm {
  bool normals = true;
  bool palette = false;  // texture coordinates of a palette entry
  // Put to only while no other geometry is (its weld table is given back
  // when another is put to), so it takes the whole weld budget.
  bool alone = false;
  // The corners of a part (0: the writer's share of its budget).
  std::uint32_t partCorners = 0;
};

// Corners gathered in memory before they go to their geometry: by a worker
// for its piece of the input, or by a road. Each a position, a normal and
// (for a palette geometry) the palette entry.
struct VertexBlock {
  std::vector<WeldVertex> vertices;
  std::uint64_t count = 0;
  void put(const Point3& position, const Point3& normal, std::uint32_t entry = 0);
  void clear() {
    vertices.clear();
    count = 0;
    welded = false;
  }
  // Welds the corners among themselves as a geometry of `form` welds them,
  // so that a worker does the most of the welding and the writer only
  // looks up the distinct vertices; the file is the same either way.
  void weldFor(const VertexForm& form);
  bool welded = false;
  std::vector<WeldVertex> distinct;     // in the order of their first corners
  std::vector<std::uint64_t> hashes;    // of the distinct vertices
  std::vector<std::uint32_t> corners;   // each corner's number among them
  VertexWeld table;
};

// A float32 vertex and its normal, as a file without welding held them.
constexpr std::size_t kVertexBytes = 24;

// The corners welded in one part, shared among the geometries that may be
// put to in turn (a geometry put to alone has them all): a part's table
// holds at most that many vertices (36 bytes each with its hash, and two
// slots of 4), so all of them together hold some 45 MiB at the very most,
// and a surface's some 15. A vertex equal to one of an earlier part is
// written again. The parts are counted in corners, so they fall at the same
// corners however the corners came in blocks.
constexpr std::uint64_t kWeldCorners = std::uint64_t{1} << 20;

// A vertex of a geometry of `form` in its list.
constexpr std::size_t vertexBytesOf(const VertexForm& form) {
  return 12 + (form.normals ? 12 : 0) + (form.palette ? 4 : 0);
}

// What `vertices` vertices and `indices` indices of a geometry of `form`
// add to the writer's dataBytes().
constexpr std::uint64_t listBytes(const VertexForm& form, std::uint64_t vertices, std::uint64_t indices) {
  return vertices * vertexBytesOf(form) + 4 * indices;
}

// The lists a geometry holds so far.
struct GeometryCounts {
  std::uint64_t vertices = 0, indices = 0;
};

// One instance of a mesh drawn with EXT_mesh_gpu_instancing.
struct InstanceRecord {
  Point3 translation;
  std::array<float, 4> rotation;  // unit quaternion x, y, z, w
  Point3 scale;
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

class GlbWriter {
 public:
  // `file` is a fresh output of the run in `dir`; the writer only ever
  // writes it in place.
  GlbWriter(TextWriter& file, std::string sceneName, const std::filesystem::path& dir);
  ~GlbWriter();
  GlbWriter(const GlbWriter&) = delete;
  GlbWriter& operator=(const GlbWriter&) = delete;

  // The structure, before start(). Each returns the new item's number.
  int addMaterial(const GlbMaterial& material);
  int addGeometry(const VertexForm& form = {});
  // A mesh and the node, named `name`, that shows it.
  int addMesh(std::string name);
  void addPrimitive(int mesh, int geometry, int material);
  // The mesh's node draws the mesh once for each of `count` instances
  // (EXT_mesh_gpu_instancing, listed as required).
  int addInstances(int mesh, std::uint64_t count);
  // The colours of the palette texture (at most 256).
  void setPalette(const std::vector<PaletteColour>& colours);
  void setCamera(const GlbCamera& camera);
  void addLight(const GlbLight& light);

  // The file made small (KHR_mesh_quantization and EXT_meshopt_compression,
  // both required), for the readers that have them; before start().
  // `workers` pack the lists when the file is finished.
  void compress(const Workers& workers) {
    compress_ = true;
    packWorkers_ = workers;
  }

  // Fixes the structure; nothing more may be declared. Faults when the
  // instance lists already make the file too large for a .glb (4 GiB).
  void start();

  // The data, after start(). Each vertex of the block is a corner, three a
  // triangle.
  void putVertices(int geometry, const VertexBlock& block);
  void putVertex(int geometry, const Point3& position, const Point3& normal, std::uint32_t entry = 0);
  // The block's vertices are shapes of `shapeVertices` vertices each, whose
  // corners are `shapeIndices` (`indices` of them) into the shape's own
  // vertices. A shape stays in one part, its vertices in its order where
  // none of them is welded.
  void putShapes(int geometry, const VertexBlock& block, std::uint32_t shapeVertices,
                 const std::uint32_t* shapeIndices, std::uint32_t indices);
  void putInstances(int instances, const InstanceBlock& block);

  // The bytes of the binary chunk's lists so far, as the file will hold
  // them at most (welded, not yet packed).
  std::uint64_t dataBytes() const { return binBytes_; }
  GeometryCounts counts(int geometry) const;
  // The corners welded in one part of the geometry (after start()): a
  // vertex of several parts is written in each.
  std::uint64_t partCorners(int geometry) const;

  // Writes the file. Faults when its data passes what a .glb holds; an
  // instance list left short is a changed input.
  void finish();

 private:
  struct Stream;
  struct Geometry;
  struct Primitive {
    int mesh, geometry, material;
  };
  struct Mesh;
  struct Instances;
  class JsonText;
  Geometry& putTo(int geometry);
  void startUnit(Geometry& g, std::uint64_t corners);
  // The number in the geometry of a vertex (as the form holds it).
  std::uint32_t weld(Geometry& g, const WeldVertex& v, std::uint64_t hash);
  // The same for vertices[i] of a list whose hashes are known, the slot of
  // the search a few vertices on fetched meanwhile.
  std::uint32_t weldNext(Geometry& g, const std::vector<WeldVertex>& vertices, const std::vector<std::uint64_t>& hashes,
                         std::size_t i);
  void putIndex(Geometry& g, std::uint32_t index);
  // The block's corners as the form holds them, their hashes in
  // cornerHashes_: all first, so that each search's slot can be on its way
  // while the searches before it run, and each corner is looked up where it
  // lies (masked once, out of the way).
  const std::vector<WeldVertex>& hashCorners(const VertexBlock& block, const VertexForm& form);
  void flushIndices(Geometry& g);   // the indices gathered in indexBytes_
  void flushVertices(Geometry& g);  // the new vertices gathered in vertexBytes_
  void copyStream(const Stream& s, std::uint64_t at, bool narrow);
  double farPlane() const;
  void readStream(const Stream& s, char* to) const;
  void pack();

  TextWriter& file_;
  std::string sceneName_;
  SpillFile spill_;
  std::vector<GlbMaterial> materials_;
  std::vector<std::unique_ptr<Geometry>> geometries_;
  std::vector<Mesh> meshes_;
  std::vector<Primitive> primitives_;
  std::vector<std::unique_ptr<Instances>> instances_;
  std::vector<PaletteColour> palette_;
  GlbCamera camera_;
  bool hasCamera_ = false;
  std::vector<GlbLight> lights_;
  bool started_ = false;
  bool compress_ = false;
  Workers packWorkers_;
  std::vector<PositionSteps> meshSteps_;                  // with compress_, by mesh
  std::vector<std::unique_ptr<PackedGeometry>> packed_;  // with compress_, by geometry
  std::uint64_t binBytes_ = 0;   // of every list so far, as the file will hold them at most
  int lastAlone_ = -1;           // the geometry put to alone, whose table is kept
  Bounds instanceReach_;         // where the instances draw, roughly
  std::size_t bufferBytes_ = 1 << 16;
  std::vector<std::uint32_t> numbers_;  // of a block's vertices in the file, reused
  std::string indexBytes_;              // a block's indices, reused
  std::string vertexBytes_;             // the vertices a put added, as the file holds them, reused
  std::vector<std::array<std::uint16_t, 2>> paletteUv_;  // each palette entry's coordinates
  std::vector<std::uint64_t> cornerHashes_;  // a block's corners' hashes, reused
  std::vector<WeldVertex> maskedCorners_;    // a block's corners as the geometry holds them, reused
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_GLB_WRITER_H_
