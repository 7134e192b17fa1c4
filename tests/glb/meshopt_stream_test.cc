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

std::string libraryIndices(const std::vector<std::uint32_t>& indices, std::size_t vertices, int version) {
  meshopt_encodeIndexVersion(version);
  std::vector<unsigned char> room(meshopt_encodeIndexBufferBound(indices.size(), vertices));
  const std::size_t n = meshopt_encodeIndexBuffer(room.data(), room.size(), indices.data(), indices.size());
  return std::string(reinterpret_cast<const char*>(room.data()), n);
}

std::string streamedIndices(const std::vector<std::uint32_t>& indices, const std::vector<std::size_t>& cut,
                            int version) {
  IndexCoder coder(version);
  std::string codes, data;
  std::size_t at = 0;
  for (const std::size_t n : cut) {
    coder.put(indices.data() + at, n, codes, data);
    at += n;
  }
  return std::string(1, coder.head()) + codes + data + IndexCoder::tail();
}

// The stream read back by the library's decoder gives the same triangles,
// each perhaps turned to start at another corner.
bool decodesTo(const std::string& stream, const std::vector<std::uint32_t>& indices) {
  std::vector<std::uint32_t> back(indices.size());
  if (meshopt_decodeIndexBuffer(back.data(), back.size(), 4, reinterpret_cast<const unsigned char*>(stream.data()),
                                stream.size()) != 0)
    return false;
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const std::uint32_t* t = indices.data() + i;
    const std::uint32_t* b = back.data() + i;
    bool same = false;
    for (int r = 0; r < 3; ++r) same = same || (b[0] == t[r] && b[1] == t[(r + 1) % 3] && b[2] == t[(r + 2) % 3]);
    if (!same) return false;
  }
  return true;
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
  const auto fetchOrder = [&](std::vector<std::uint32_t> ordered) {
    std::vector<std::uint32_t> remap(gridVertices);
    meshopt_optimizeVertexFetchRemap(remap.data(), ordered.data(), ordered.size(), gridVertices);
    meshopt_remapIndexBuffer(ordered.data(), ordered.data(), ordered.size(), remap.data());
    return ordered;
  };
  std::vector<std::uint32_t> ordered(grid.size()), strip(grid.size());
  meshopt_optimizeVertexCache(ordered.data(), grid.data(), grid.size(), gridVertices);
  meshopt_optimizeVertexCacheStrip(strip.data(), grid.data(), grid.size(), gridVertices);
  ordered = fetchOrder(ordered);
  strip = fetchOrder(strip);
  // Triangles over few vertices (the fifos met often, steps back and
  // forth), over far ones (indices of five bytes), triangles 0, 1, 2 met
  // again (a new start in version 1, found by an edge or not), and none.
  std::vector<std::uint32_t> close, far, again;
  for (int i = 0; i < 9000; ++i) close.push_back(random() % 40);
  for (int i = 0; i < 3000; ++i) far.push_back(static_cast<std::uint32_t>(random()) | 0xf0000000u);
  for (int i = 0; i < 300; ++i) {
    for (const std::uint32_t v : {0u, 1u, 2u}) again.push_back(i % 7 == 3 ? (v + 1) % 3 : v);
    for (int k = 0; k < 3 * (i % 5); ++k) again.push_back(random() % 30);
  }
  const struct {
    const char* name;
    std::vector<std::uint32_t> indices;
    std::size_t vertices;
  } cases[] = {{"grid", ordered, gridVertices},
               {"grid in strips", strip, gridVertices},
               {"grid unordered", grid, gridVertices},
               {"close", close, 40},
               {"far", far, std::size_t{1} << 32},
               {"again", again, 30},
               {"none", {}, 1}};
  for (const int version : {0, 1}) {
    for (const auto& c : cases) {
      const std::string whole = libraryIndices(c.indices, c.vertices, version);
      EXPECT_EQ(whole.empty() ? 0 : whole[0], static_cast<char>(0xe0 | version));
      EXPECT_TRUE(decodesTo(whole, c.indices)) << c.name << ", version " << version;
      for (const auto& cut : cutsOf(c.indices.size(), 3))
        EXPECT_TRUE(streamedIndices(c.indices, cut, version) == whole)
            << c.name << ", version " << version << ", " << cut.size() << " runs";
    }
  }
  meshopt_encodeIndexVersion(0);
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
