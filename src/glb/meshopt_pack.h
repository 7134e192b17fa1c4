#ifndef MORWENTH_GLB_MESHOPT_PACK_H_
#define MORWENTH_GLB_MESHOPT_PACK_H_

// One welded geometry made small for EXT_meshopt_compression with
// KHR_mesh_quantization: its triangles in the vertex cache's order and its
// vertices in the order they are fetched (meshoptimizer's optimizers), the
// positions as 14-bit steps of one size on every axis (so the node's scale
// turns no normal), the normals octahedral in 8 bits, then each list
// through meshoptimizer's vertex or index codec. The whole geometry is in
// memory while it is packed; the cache order (in runs of triangles) and the
// lists' codecs go to the run's workers, with the same bytes for any count
// of them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text/worker_pool.h"

namespace morwenth {

// The largest step a position takes: 14 bits, which the codec packs
// tighter than 16, still finer than a pixel of any picture of the whole.
constexpr double kMostStep = 16383;

// How positions become 14-bit steps (in 16-bit numbers): p = origin + step * q.
struct PositionSteps {
  bool quantized = false;  // else float32, as an instanced shape keeps them
  std::array<double, 3> origin{};
  double step = 1;
};

// One list as the file holds it: packed, and what it unpacks to.
struct PackedList {
  std::string bytes;         // meshoptimizer's codec's
  std::uint32_t stride = 0;  // of an unpacked element
  std::uint64_t count = 0;   // elements
};

struct PackedGeometry {
  PackedList positions, normals, coordinates, indices;
  std::uint64_t vertices = 0;
  std::array<double, 3> min{}, max{};  // of the positions as stored
};

// `readVertices` gives the writer's `vertices` interleaved vertices
// (float32 position, float32 normal where `normals`, 16-bit palette
// coordinates where `coordinates`), read only once the triangles are
// ordered, so the two are not in memory together with the optimizers'
// tables; `indices` over them. 16-bit indices where `shortIndices`.
// `workers` share the work out.
PackedGeometry packGeometry(const std::function<std::string()>& readVertices, std::size_t vertices, bool normals,
                            bool coordinates, std::vector<std::uint32_t> indices, bool shortIndices,
                            const PositionSteps& steps, const Workers& workers);

// The memory packGeometry takes for a geometry of `vertices` vertices (as
// the writer holds them: positions quantized, normals where `normals`,
// palette coordinates where `coordinates`) and `indices` indices: at most
// `working` while it packs it (its lists read back whole, the lists made
// from them, the codecs' room), then `kept` (the packed lists, at most the
// codecs' bounds) until the file is written. meshoptimizer's own tables
// while it orders (a few MiB a run of triangles) aside.
struct PackMemory {
  std::uint64_t working = 0, kept = 0;
};
PackMemory packMemory(std::uint64_t vertices, std::uint64_t indices, bool normals, bool coordinates);

}  // namespace morwenth

#endif  // MORWENTH_GLB_MESHOPT_PACK_H_
