// The bounds on a blob's surface against the surface itself: the triangles
// the extraction hands over and the vertices a .glb writer welds of them,
// for fields of one component and of many, in parts of a million corners
// and of a few thousand.

#include "blob/blob_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "blob/blob_grid.h"
#include "blob/blob_surface.h"
#include "glb/glb_writer.h"
#include "placing/output_file.h"
#include "run/blob_memory.h"
#include "support/blob_chain.h"
#include "support/scratch.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

using testkit::chain;
using testkit::ScratchDir;

// The triangles put to one geometry of a writer as they come, welded in
// parts of the given corners.
struct WrittenSurface : BlobSink {
  WrittenSurface(const ScratchDir& dir, std::uint32_t partCorners)
      : file(openBinaryOutput(dir.path(), "t.glb")), glb(file, "t", dir.path()) {
    VertexForm form;
    form.alone = true;
    form.partCorners = partCorners;
    geometry = glb.addGeometry(form);
    glb.addPrimitive(glb.addMesh("m"), geometry, glb.addMaterial({}));
    glb.start();
  }
  void take(std::span<const BlobTriangle> triangles) override {
    for (const BlobTriangle& t : triangles) {
      for (int k = 0; k < 3; ++k) {
        block.put({t.corner[k][0], t.corner[k][1], t.corner[k][2]}, {t.normal[k][0], t.normal[k][1], t.normal[k][2]});
      }
    }
    glb.putVertices(geometry, block);
    block.clear();
  }
  BinaryWriter file;
  GlbWriter glb;
  int geometry = 0;
  VertexBlock block;
};

std::vector<BlobComponent> exampleFile(const std::string& name) {
  std::ifstream in(std::string(MORWENTH_SOURCE_DIR) + "/examples/lsystem-pov-blobs/" + name);
  std::vector<BlobComponent> components;
  for (std::string line; std::getline(in, line);) {
    if (line.find("sphere") != std::string::npos) components.push_back(parseBlobLine(line));
  }
  return components;
}

TEST(BlobBound, TheBoundsHoldTheSurfaceMade) {
  std::vector<BlobComponent> speck = {{0, 0, -5, 0.0625f, 1}};
  for (int i = 0; i < 4; ++i) speck.push_back({3.0f * i, 0, 0, 1, 1});
  const struct {
    std::string what;
    std::vector<BlobComponent> components;
    int detail = kDefaultBlobDetail;
  } cases[] = {
      {"one component", {{0.1f, -0.2f, 0.05f, 0.3f, 1}}},
      {"a strength just past the threshold", {{0.013f, 0.2f, 0.05f, 0.3f, 0.52f}}},
      {"a strong one", {{0, 0, 0, 0.3f, 1000}}},
      {"apart", {{0, 0, 0, 0.3f, 1}, {0.9f, 0.4f, 0, 0.2f, 2}, {0, 2, 0, 0.3f, 0.4f}}},
      {"a pair that overlaps", {{0, 0, 0, 0.3f, 1}, {0.2f, 0.1f, 0, 0.3f, 1}}},
      {"weak ones that only meet together", {{0, 0, 0, 0.3f, 0.4f}, {0.25f, 0, 0, 0.3f, 0.4f}}},
      {"a chain", chain(60, 0.3f, 0.72)},
      {"strengths and radii",
       {{0, 0, 0, 0.51f, 1},
        {0.4f, 0, 0, 0.15f, 3},
        {0, 0.5f, 0, 0.3f, 0.7f},
        {0, 0.2f, 0, 0.2f, -1},
        {1.5f, 0, 0, 0.45f, 2}}},
      {"far from the origin", {{1000.25f, -2000.5f, 77.125f, 0.3f, 1}, {1000.5f, -2000.5f, 77.125f, 0.3f, 1}}},
      {"a speck among large ones (a grid 32 cells a large radius)", speck, 2},
      {"the bundled example's trunk", exampleFile("output1.inc")},
      {"the bundled example's leaves", exampleFile("output3.inc")},
  };
  for (const auto& c : cases) {
    for (const std::uint32_t partCorners : {std::uint32_t{1} << 20, std::uint32_t{4096}}) {
      SCOPED_TRACE(c.what + ", parts of " + std::to_string(partCorners));
      const double cell = blobCellSize(c.components, c.detail);
      const BlobGrid grid = planBlobGrid(c.components, cell, kBlobMemory);
      const BlobSizeRange range = estimateBlobSurface(c.components, grid, partCorners);
      const BlobSurfaceSize counted = countBlobSurface(c.components, grid, Workers{3, 1 << 20}, partCorners);
      ScratchDir dir;
      WrittenSurface written(dir, partCorners);
      const BlobSurfaceTotals made = extractBlobSurface(c.components, c.detail, Workers{}, written, kBlobMemory);
      const GeometryCounts real = written.glb.counts(written.geometry);
      ASSERT_EQ(written.glb.partCorners(written.geometry), partCorners);
      EXPECT_EQ(real.indices, 3 * made.triangles);
      EXPECT_EQ(counted.triangles, made.triangles);
      EXPECT_GE(counted.vertices, real.vertices);
      EXPECT_LE(range.least.triangles, made.triangles);
      EXPECT_GE(range.most.triangles, made.triangles);
      EXPECT_LE(range.least.vertices, real.vertices);
      EXPECT_GE(range.most.vertices, real.vertices);
      // The count is close: each vertex of a brick's face is counted in
      // both bricks (and again in each part that meets the brick).
      if (partCorners > 4096) {
        EXPECT_LE(counted.vertices, real.vertices * 1.25 + 100);
      }
    }
  }
}

// A component alone has its own field's sphere, so its range is narrow (on
// a grid fine enough for the lines' lattice to be much finer than the
// sphere); the fields of components that meet are allowed for at their
// worst.
TEST(BlobBound, OnlyComponentsAloneAreBoundedFromBelow) {
  const struct {
    const char* what;
    std::vector<BlobComponent> components;
    bool alone;
  } cases[] = {
      {"alone", {{0, 0, 0, 1, 1}, {3, 0, 0, 1, 1}}, true},  // bricks of half a unit
      {"meeting", chain(40, 1, 0.72), false},
  };
  for (const auto& c : cases) {
    const double cell = blobCellSize(c.components, 32);
    const BlobGrid grid = planBlobGrid(c.components, cell, kBlobMemory);
    const BlobSizeRange range = estimateBlobSurface(c.components, grid, 1 << 20);
    const BlobSurfaceSize counted = countBlobSurface(c.components, grid, Workers{}, 1 << 20);
    if (c.alone) {
      EXPECT_GT(range.least.triangles, counted.triangles * 0.75) << c.what;
      EXPECT_LT(range.most.triangles, counted.triangles * 1.4) << c.what;
    } else {
      EXPECT_EQ(range.least.triangles, 0u) << c.what;
      EXPECT_GT(range.most.triangles, counted.triangles * 10) << c.what;
    }
  }
}

}  // namespace
}  // namespace morwenth
