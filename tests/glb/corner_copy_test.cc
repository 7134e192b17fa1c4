// A welded geometry copied back a vertex a corner: runs of corners that
// reach far back, past a run's window, or across the spilled pieces and the
// buffer still take each corner's own vertex.

#include "glb/corner_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "placing/output_file.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

TEST(CornerCopy, EveryCornerTakesItsOwnVertexWhereverItLies) {
  testkit::ScratchDir dir;
  ListSpill spill(dir.path(), "t.glb");
  spill.bufferBytes = 40;  // a few vertices a piece
  constexpr std::size_t kVertexBytes = 12;
  constexpr std::uint32_t kVertices = 50;
  SpilledList vertices, indices;
  for (std::uint32_t v = 0; v < kVertices; ++v) {
    const float p[3] = {static_cast<float>(v), static_cast<float>(v) + 0.5f, -static_cast<float>(v)};
    vertices.put(spill, std::string_view(reinterpret_cast<const char*>(p), sizeof p));
  }
  // In order, then back to the first ones, then the last one again.
  std::vector<std::uint32_t> corners;
  for (std::uint32_t v = 0; v < kVertices; ++v) corners.push_back(v);
  for (const std::uint32_t v : {0u, 1u, 49u, 2u, 48u, 0u}) corners.push_back(v);
  for (const std::uint32_t c : corners)
    indices.put(spill, std::string_view(reinterpret_cast<const char*>(&c), sizeof c));
  for (const std::size_t run : {std::size_t{1}, std::size_t{4}, std::size_t{7}, kCopyCorners}) {
    SCOPED_TRACE(std::to_string(run) + " corners a run");
    testkit::ScratchDir out;
    {
      BinaryWriter file = openBinaryOutput(out.path(), "c.bin");
      copyCorners(file, 0, vertices, indices, kVertexBytes, spill.file, run);
      file.complete();
    }
    const std::string bytes = out.read("c.bin");
    ASSERT_EQ(bytes.size(), corners.size() * kVertexBytes);
    for (std::size_t i = 0; i < corners.size(); ++i) {
      float p[3];
      std::memcpy(p, bytes.data() + i * kVertexBytes, sizeof p);
      EXPECT_EQ(p[0], static_cast<float>(corners[i])) << "corner " << i;
      EXPECT_EQ(p[1], static_cast<float>(corners[i]) + 0.5f) << "corner " << i;
    }
  }
}

}  // namespace
}  // namespace morwenth
