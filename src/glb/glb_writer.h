#ifndef MORWENTH_GLB_GLB_WRITER_H_
#define MORWENTH_GLB_GLB_WRITER_H_

// One binary glTF 2.0 file (.glb) written as its data comes, memory flat
// however many triangles it holds.
//
// How it is used: first the whole structure is declared (materials,
// geometries, meshes and their primitives, instance lists, the palette, the
// camera, the lights); start() then fixes it; then the corners are put, in
// any order among the geometries; finish() writes the file. The file is a
// BinaryWriter of the run, so it is completed and put in place with the run's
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
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/point3.h"
#include "glb/geometry_weld.h"
#include "glb/glb_model.h"
#include "glb/spilled_list.h"
#include "text/binary_file.h"
#include "text/worker_pool.h"

namespace morwenth {

// A float32 vertex and its normal, as a file without welding held them.
constexpr std::size_t kVertexBytes = 24;

// One instance of a mesh drawn with EXT_mesh_gpu_instancing.
struct InstanceRecord {
  Point3 translation;
  std::array<float, 4> rotation;  // unit quaternion x, y, z, w
  Point3 scale;
};
// An instance as the file holds it: its translation, rotation and scale
// floats, each in its own list.
constexpr std::size_t kInstanceBytes = sizeof(float) * (3 + 4 + 3);

// Instances gathered in memory, one list per attribute as the file holds
// them.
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

// What a reader draws of a file: its triangles, each instance's counted,
// and its draw calls, one a primitive drawn.
struct GlbDrawn {
  std::uint64_t triangles = 0, drawCalls = 0;
};

class GlbWriter {
 public:
  // `file` is a fresh output of the run in `dir`; the writer only ever
  // writes it in place.
  GlbWriter(BinaryWriter& file, std::string sceneName, const std::filesystem::path& dir);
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
  // `workers` pack the lists when the file is finished, ordering runs of
  // triangles of `runTriangles` side by side within `orderingBytes`.
  void compress(const Workers& workers, std::uint64_t orderingBytes = kOrderingBytes,
                std::uint64_t runTriangles = kRunTriangles) {
    model_.compress = true;
    packWorkers_ = workers;
    packOrderingBytes_ = orderingBytes;
    packRunTriangles_ = runTriangles;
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
  void putShapes(int geometry, const VertexBlock& block, std::uint32_t shapeVertices, const std::uint32_t* shapeIndices,
                 std::uint32_t indices);
  void putInstances(int instances, const InstanceBlock& block);
  // The box of the vertices every instance draws, as the road places the
  // shape (the writer never sees it placed), so the scene has the same
  // bounds whether its shapes are written plainly or as instances. Given
  // before finish().
  void setInstancesDrawn(const Bounds& drawn) { model_.instanceDrawn = drawn; }

  // The bytes of the binary chunk's lists so far, as the file will hold
  // them at most (welded, not yet packed).
  std::uint64_t dataBytes() const { return spill_.bytes; }
  GeometryCounts counts(int geometry) const;
  // The corners welded in one part of the geometry (after start()): a
  // vertex of several parts is written in each.
  std::uint64_t partCorners(int geometry) const;

  // What the file draws, as far as its data is put.
  GlbDrawn drawn() const;

  // Writes the file. Faults when its data passes what a .glb holds; an
  // instance list left short is a changed input.
  void finish();

 private:
  GlbGeometry& putTo(int geometry);
  // Each mesh drawn without instances takes its position steps; then each
  // geometry is packed.
  void pack();

  BinaryWriter& file_;
  std::filesystem::path dir_;
  ListSpill spill_;
  std::optional<ListSpill> packSpill_;  // the packed lists, with compress
  GlbModel model_;
  CornerWelder welder_{spill_};
  bool started_ = false;
  Workers packWorkers_;
  std::uint64_t packOrderingBytes_ = kOrderingBytes;
  std::uint64_t packRunTriangles_ = kRunTriangles;
  int lastAlone_ = -1;  // the geometry put to alone, whose table is kept
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_GLB_WRITER_H_
