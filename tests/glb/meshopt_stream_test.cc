// The coders write meshoptimizer's own streams byte for byte, however the
// lists are cut into the runs they are given: each list is set against
// what the library's encoder makes of it whole.

#include "glb/meshopt_stream.h"

#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace morwenth {
namespace {

// Lengths that add up to `total`, in steps of `unit`: the whole, single
// units, and random cuts.
std::vector<std::vector<std::size_t>> cutsOf(std::size_t total, std::size_t unit) {
  std::vector<std::vector<std::size_t>> cuts = {{total}};
  std::vector<std::size_t> ones(total / unit, unit);
  if (total <= 3000) cuts.push_back(ones);
  std::mt19937 random(5);
  std::vector<std::size_t> some;
  for (std::size_t left = total; left > 0;) {
    const std::size_t n = std::min(left, unit * (random() % 700));
    some.push_back(n);
    left -= n;
  }
  cuts.push_back(some);
  return cuts;
}

std::string libraryIndices(const std::vector<std::uint32_t>& indices, std::size_t vertices) {
  std::vector<unsigned char> room(meshopt_encodeIndexBufferBound(indices.size(), vertices));
  const std::size_t n = meshopt_encodeIndexBuffer(room.data(), room.size(), indices.data(), indices.size());
  return std::string(reinterpret_cast<const char*>(room.data()), n);
}

std::string streamedIndices(const std::vector<std::uint32_t>& indices, const std::vector<std::size_t>& cut) {
  IndexCoder coder;
  std::string codes, data;
  std::size_t at = 0;
  for (const std::size_t n : cut) {
    coder.put(indices.data() + at, n, codes, data);
    at += n;
  }
  return std::string(1, IndexCoder::kHead) + codes + data + IndexCoder::tail();
}

TEST(MeshoptStream, IndicesAsTheLibraryWritesThemWhole) {
  std::mt19937 random(3);
  // A grid in the cache's order, numbered in the order of its fetches, as
  // the writer packs a surface.
  constexpr std::uint32_t kSide = 60;
  std::vector<std::uint32_t> grid;
  for (std::uint32_t j = 0; j < kSide; ++j) {
    for (std::uint32_t i = 0; i < kSide; ++i) {
      const std::uint32_t a = j * (kSide + 1) + i, b = a + 1, c = a + kSide + 1, d = c + 1;
      for (const std::uint32_t v : {a, c, b, b, c, d}) grid.push_back(v);
    }
  }
  const std::size_t gridVertices = (kSide + 1) * (kSide + 1);
  std::vector<std::uint32_t> ordered(grid.size()), remap(gridVertices);
  meshopt_optimizeVertexCache(ordered.data(), grid.data(), grid.size(), gridVertices);
  meshopt_optimizeVertexFetchRemap(remap.data(), ordered.data(), ordered.size(), gridVertices);
  meshopt_remapIndexBuffer(ordered.data(), ordered.data(), ordered.size(), remap.data());
  // Triangles over few vertices (the fifos met often, steps back and
  // forth), over far ones (indices of five bytes), and none.
  std::vector<std::uint32_t> close, far;
  for (int i = 0; i < 9000; ++i) close.push_back(random() % 40);
  for (int i = 0; i < 3000; ++i) far.push_back(static_cast<std::uint32_t>(random()) | 0xf0000000u);
  const struct {
    const char* name;
    std::vector<std::uint32_t> indices;
    std::size_t vertices;
  } cases[] = {{"grid", ordered, gridVertices},
               {"grid unordered", grid, gridVertices},
               {"close", close, 40},
               {"far", far, std::size_t{1} << 32},
               {"none", {}, 1}};
  for (const auto& c : cases) {
    const std::string whole = libraryIndices(c.indices, c.vertices);
    for (const auto& cut : cutsOf(c.indices.size(), 3))
      EXPECT_TRUE(streamedIndices(c.indices, cut) == whole) << c.name << ", " << cut.size() << " runs";
  }
}

TEST(MeshoptStream, VerticesAsTheLibraryWritesThemWhole) {
  std::mt19937 random(9);
  for (const std::size_t stride : {4, 8, 12, 16}) {
    for (const std::size_t count : {0, 1, 255, 256, 257, 5000}) {
      SCOPED_TRACE(std::to_string(stride) + " bytes, " + std::to_string(count) + " vertices");
      // Slowly moving numbers with now and then a jump, so that every width
      // of a group is chosen somewhere.
      std::vector<unsigned char> data(stride * count);
      for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i / stride + (random() % 16 == 0 ? random() : random() % 3));
      std::vector<unsigned char> room(meshopt_encodeVertexBufferBound(count, stride));
      const std::size_t n = meshopt_encodeVertexBuffer(room.data(), room.size(), data.data(), count, stride);
      const std::string whole(reinterpret_cast<const char*>(room.data()), n);
      for (const auto& cut : cutsOf(count, 1)) {
        VertexCoder coder(stride);
        std::string out(1, VertexCoder::kHead);
        std::size_t at = 0;
        for (const std::size_t k : cut) {
          coder.put(data.data() + at * stride, k, out);
          at += k;
        }
        const std::string tail = coder.finish(out);
        EXPECT_TRUE(out + tail == whole) << cut.size() << " runs";
      }
    }
  }
}

}  // namespace
}  // namespace morwenth
