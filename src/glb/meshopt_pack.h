#ifndef MORWENTH_GLB_MESHOPT_PACK_H_
#define MORWENTH_GLB_MESHOPT_PACK_H_

// One welded geometry made small for EXT_meshopt_compression with
// KHR_mesh_quantization: its triangles in the vertex cache's order and its
// vertices in the order they are fetched (meshoptimizer's optimizers), the
// positions as 14-bit steps of one size on every axis (so the node's scale
// turns no normal), the normals octahedral in 8 bits, then each list
// through meshoptimizer's vertex or index codec. The geometry is packed a
// run of triangles at a time, read back from the spilled lists and the
// packed lists spilled in turn, so memory stays flat however large it is;
// the cache order of the runs goes to the run's workers, with the same bytes
// for any count of them. A vertex the weld wrote again in a later part is
// packed once, so the strips run on across the parts' seams.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "glb/geometry_weld.h"
#include "glb/meshopt_stream.h"
#include "glb/spilled_list.h"
#include "text/worker_pool.h"

namespace morwenth {

// The largest step a position takes: 14 bits, which the codec packs
// tighter than 16, still finer than a pixel of any picture of the whole.
constexpr double kMostStep = 16383;

// How positions become 14-bit steps (in 16-bit numbers): p = origin + step * q.
// A shape drawn only by instances cannot be moved back by its node (the
// node would move the instances too): its positions are normalized signed
// 16-bit numbers over `step` instead, p = step * q / 32767, and its
// instances' scales take the step.
struct PositionSteps {
  bool quantized = false;  // else float32
  bool normalized = false;
  std::array<double, 3> origin{};
  double step = 1;
};

// The largest normalized signed 16-bit number.
constexpr double kMostNormalized = 32767;

// One list as the file holds it, a codec's stream: its head, what the
// codec wrote between (spilled: the index codec's codes, then their extra
// bytes), its tail; and what it unpacks to.
struct PackedList {
  std::string head, tail;
  SpilledList body, extra;
  std::uint32_t stride = 0;  // of an unpacked element
  std::uint64_t count = 0;   // elements
  std::uint64_t bytes() const { return head.size() + body.size + extra.size + tail.size(); }
  // The stream to `at` in `file`, zeros to the next multiple of 4.
  void copyTo(BinaryWriter& file, std::uint64_t at, const SpillFile& spill) const;
  // The vertex codec's stream closed: its head, its last block and tail.
  void closeVertices(VertexCoder& coder, ListSpill& to, std::uint32_t elementBytes, std::uint64_t elements);
};

struct PackedGeometry {
  PackedList positions, normals, coordinates, indices;
  std::uint64_t vertices = 0;
  std::array<double, 3> min{}, max{};  // of the positions as stored
  bool normalized = false;             // positions normalized signed 16-bit
};

// A geometry as the writer welded it: `vertices` interleaved vertices
// (float32 position, float32 normal where `normals`, 16-bit palette
// coordinates where `coordinates`) and `indices` 32-bit indices, spilled in
// `spill`, and where its parts start.
struct WeldedLists {
  const SpillFile& spill;
  const SpilledList& vertexList;
  const SpilledList& indexList;
  std::uint64_t vertices = 0, indices = 0;
  bool normals = true, coordinates = false;
  const std::vector<PartStart>& parts;
};

// Triangles are ordered for the vertex cache in runs of this many, each run
// on its own, so the runs can go to the workers, every count of them
// ordering alike. Strips pack smaller the longer the run (a surface's
// packed lists 1.4% smaller than in runs of 262,144), and a run's tables
// stay near 50 MiB.
constexpr std::uint64_t kRunTriangles = std::uint64_t{1} << 20;

// The runs ordered at once stay within this much of meshoptimizer's tables
// (at least one at a time), so a surface whose runs span many vertices
// (triangles that share no corner) orders fewer at once, and the peak is
// the same at any size.
constexpr std::uint64_t kOrderingBytes = std::uint64_t{96} << 20;

// The packed lists go to `to`; 16-bit indices where `shortIndices`.
// `workers` share the work out, within `orderingBytes`, in runs of
// `runTriangles` (tests make both tiny).
PackedGeometry packGeometry(const WeldedLists& from, bool shortIndices, const PositionSteps& steps, ListSpill& to,
                            const Workers& workers, std::uint64_t orderingBytes = kOrderingBytes,
                            std::uint64_t runTriangles = kRunTriangles);

// The memory that packing a geometry of `vertices` vertices (as the writer
// holds them: positions quantized, normals where `normals`, palette
// coordinates where `coordinates`) and `indices` indices would take were
// its lists held whole: at most `working` while it packs it, then `kept`
// until the file is written. The packing streams and takes less; a road
// that bounds what it makes holds it to these figures.
struct PackMemory {
  std::uint64_t working = 0, kept = 0;
};
PackMemory packMemory(std::uint64_t vertices, std::uint64_t indices, bool normals, bool coordinates);

}  // namespace morwenth

#endif  // MORWENTH_GLB_MESHOPT_PACK_H_
