#include "glb/meshopt_pack.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "text/worker_pool.h"

namespace morwenth {

namespace {

// Triangles are ordered for the vertex cache in runs of this many, each run
// on its own, so the runs can go to the workers, every count of them
// ordering alike. Runs this long order as well as the whole geometry (the
// packed lists come out no larger), and their tables are a few MiB each.
constexpr std::size_t kOrderTriangles = std::size_t{1} << 18;
// Runs ordered at once, at most: their tables together stay below what
// ordering a large geometry whole would take.
constexpr int kMostOrderings = 6;

// One run's triangles in the cache's order, in place. Its vertices are
// numbered from the lowest it uses, which keeps meshoptimizer's tables near
// the size of the run: the writer welds in parts, so a run's vertices lie
// close together.
void orderRun(std::uint32_t* indices, std::size_t count) {
  const auto [low, high] = std::minmax_element(indices, indices + count);
  const std::uint32_t first = *low;
  const std::size_t span = static_cast<std::size_t>(*high - first) + 1;
  for (std::size_t i = 0; i < count; ++i) indices[i] -= first;
  std::vector<std::uint32_t> ordered(count);
  meshopt_optimizeVertexCache(ordered.data(), indices, count, span);
  for (std::size_t i = 0; i < count; ++i) indices[i] = ordered[i] + first;
}

// What a codec wrote, out of room of its bound: the room is left as it
// came (not filled), so only the pages the codec writes are ever taken.
std::string encoded(std::size_t bound, const std::function<std::size_t(unsigned char*, std::size_t)>& encode) {
  const std::unique_ptr<unsigned char[]> room(new unsigned char[bound]);
  const std::size_t n = encode(room.get(), bound);
  if (n == 0) throw std::logic_error("meshopt codec without room");
  return std::string(reinterpret_cast<const char*>(room.get()), n);
}

std::string encodeVertices(const std::vector<unsigned char>& data, std::uint64_t count, std::size_t stride) {
  return encoded(meshopt_encodeVertexBufferBound(count, stride), [&](unsigned char* to, std::size_t room) {
    return meshopt_encodeVertexBuffer(to, room, data.data(), count, stride);
  });
}

std::string encodeIndices(const std::vector<std::uint32_t>& indices, std::size_t vertices) {
  return encoded(meshopt_encodeIndexBufferBound(indices.size(), vertices), [&](unsigned char* to, std::size_t room) {
    return meshopt_encodeIndexBuffer(to, room, indices.data(), indices.size());
  });
}

// Vertices taken apart (in runs on the workers) at a time.
constexpr std::size_t kVertexRun = std::size_t{1} << 16;

// The vertex lists of a geometry, read back and packed: positions quantized
// (their bounds found run by run and then joined, which gives the same
// bounds in any order), normals turned octahedral, each list then packed by
// a task of its own.
void packVertices(PackedGeometry& p, const std::function<std::string()>& readVertices, std::size_t vertices,
                  bool normals, bool coordinates, std::vector<std::uint32_t>& remap, const PositionSteps& steps,
                  const Workers& workers) {
  const std::size_t stride = 12 + (normals ? 12 : 0) + (coordinates ? 4 : 0);
  const std::size_t used = p.vertices;
  std::string vertexBytes = readVertices();
  if (vertexBytes.size() != vertices * stride) throw std::logic_error("packed vertices of a wrong length");
  const std::size_t positionStride = steps.quantized ? 8 : 12;
  std::vector<unsigned char> positions(used * positionStride, 0), uv(coordinates ? used * 4 : 0, 0);
  std::vector<float> unit(normals ? used * 4 : 0, 0);
  const std::size_t runs = (vertices + kVertexRun - 1) / kVertexRun;
  std::vector<std::array<double, 3>> lows(runs), highs(runs);
  forEachTask(workers, runs, [&](std::size_t r) {
    // The run's bounds in its own variables, written out once: the runs'
    // entries lie side by side, and writing them as it goes would pass their
    // cache lines from core to core for every vertex.
    std::array<double, 3> low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t v = r * kVertexRun; v < std::min(vertices, (r + 1) * kVertexRun); ++v) {
      const std::uint32_t to = remap[v];
      if (to == ~0u) continue;
      const char* from = vertexBytes.data() + v * stride;
      float xyz[3];
      std::memcpy(xyz, from, 12);
      for (std::size_t k = 0; k < 3; ++k) {
        double stored = xyz[k];
        if (steps.quantized) {
          const double q = std::clamp(std::round((xyz[k] - steps.origin[k]) / steps.step), 0.0, kMostStep);
          const auto word = static_cast<std::uint16_t>(q);
          std::memcpy(positions.data() + to * 8 + 2 * k, &word, 2);
          stored = q;
        } else {
          std::memcpy(positions.data() + to * 12 + 4 * k, &xyz[k], 4);
        }
        low[k] = std::min(low[k], stored);
        high[k] = std::max(high[k], stored);
      }
      if (normals) std::memcpy(unit.data() + to * 4, from + 12, 12);
      if (coordinates) std::memcpy(uv.data() + to * 4, from + (normals ? 24 : 12), 4);
    }
    lows[r] = low;
    highs[r] = high;
  });
  p.min = {INFINITY, INFINITY, INFINITY};
  p.max = {-INFINITY, -INFINITY, -INFINITY};
  for (std::size_t r = 0; r < runs; ++r) {
    for (std::size_t k = 0; k < 3; ++k) {
      p.min[k] = std::min(p.min[k], lows[r][k]);
      p.max[k] = std::max(p.max[k], highs[r][k]);
    }
  }
  std::string().swap(vertexBytes);
  std::vector<std::uint32_t>().swap(remap);
  std::vector<unsigned char> octahedral(normals ? used * 4 : 0, 0);
  if (normals) {
    // Each normal on its own, so in runs as well.
    forEachTask(workers, (used + kVertexRun - 1) / kVertexRun, [&](std::size_t r) {
      const std::size_t from = r * kVertexRun;
      meshopt_encodeFilterOct(octahedral.data() + 4 * from, std::min(kVertexRun, used - from), 4, 8,
                              unit.data() + 4 * from);
    });
    std::vector<float>().swap(unit);
  }
  forEachTask(workers, 3, [&](std::size_t list) {
    if (list == 0) {
      p.positions = {encodeVertices(positions, used, positionStride), static_cast<std::uint32_t>(positionStride), used};
      std::vector<unsigned char>().swap(positions);
    } else if (list == 1 && normals) {
      p.normals = {encodeVertices(octahedral, used, 4), 4, used};
      std::vector<unsigned char>().swap(octahedral);
    } else if (list == 2 && coordinates) {
      p.coordinates = {encodeVertices(uv, used, 4), 4, used};
      std::vector<unsigned char>().swap(uv);
    }
  });
}

}  // namespace

PackMemory packMemory(std::uint64_t vertices, std::uint64_t indices, bool normals, bool coordinates) {
  // Past this no geometry is packed: said as more than any memory.
  constexpr std::uint64_t kMost = std::uint64_t{1} << 40;
  if (vertices > kMost || indices > kMost) return {kMost * 64, kMost * 64};
  const std::uint64_t stride = 12 + (normals ? 12 : 0) + (coordinates ? 4 : 0);
  const std::uint64_t indexRoom = meshopt_encodeIndexBufferBound(indices, vertices);
  const std::uint64_t positionRoom = meshopt_encodeVertexBufferBound(vertices, 8);
  const std::uint64_t normalRoom = normals ? meshopt_encodeVertexBufferBound(vertices, 4) : 0;
  const std::uint64_t coordinateRoom = coordinates ? meshopt_encodeVertexBufferBound(vertices, 4) : 0;
  PackMemory m;
  m.kept = indexRoom + positionRoom + normalRoom + coordinateRoom;
  // Ordering and the index codec: the indices, the remap, the codec's room
  // and what it wrote.
  const std::uint64_t ordering = 4 * indices + 4 * vertices + 2 * indexRoom;
  // Taking the vertices apart: the packed indices, the vertices read back,
  // the remap, the steps, the unit normals and the coordinates.
  const std::uint64_t apart = indexRoom + vertices * (stride + 4 + 8 + (normals ? 16 : 0) + (coordinates ? 4 : 0));
  // The vertex codecs, side by side: their lists, each codec's room and
  // what it wrote; the unit normals given back by then.
  const std::uint64_t coding = indexRoom + vertices * (8 + (normals ? 4 : 0) + (coordinates ? 4 : 0)) +
                               2 * (positionRoom + normalRoom + coordinateRoom);
  m.working = std::max({ordering, apart, coding});
  return m;
}

PackedGeometry packGeometry(const std::function<std::string()>& readVertices, std::size_t vertices, bool normals,
                            bool coordinates, std::vector<std::uint32_t> indices, bool shortIndices,
                            const PositionSteps& steps, const Workers& workers) {
  // Triangles in the cache's order, then vertices in the order they are
  // first fetched (which renumbers the indices).
  const std::size_t runs = (indices.size() / 3 + kOrderTriangles - 1) / kOrderTriangles;
  forEachTask({std::min(workers.count, kMostOrderings), workers.pieceBytes}, runs, [&](std::size_t r) {
    const std::size_t from = r * kOrderTriangles * 3;
    orderRun(indices.data() + from, std::min(indices.size() - from, kOrderTriangles * 3));
  });
  std::vector<std::uint32_t> remap(vertices);
  const std::size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), indices.data(), indices.size(), vertices);
  meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());

  // The indices are packed first and let go, before the vertices come in.
  PackedGeometry p;
  p.vertices = used;
  p.indices = {encodeIndices(indices, used), shortIndices ? 2u : 4u, indices.size()};
  std::vector<std::uint32_t>().swap(indices);
  packVertices(p, readVertices, vertices, normals, coordinates, remap, steps, workers);
  return p;
}

}  // namespace morwenth
