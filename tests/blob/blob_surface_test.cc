#include "blob/blob_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/failure.h"
#include "blob/blob_field.h"
#include "blob/blob_grid.h"
#include "run/blob_memory.h"
#include "support/blob_chain.h"
#include "support/closed_mesh.h"

namespace morwenth {
namespace {

using testkit::chain;
using testkit::MeshShape;
using testkit::MeshTriangle;

// Keeps what the extraction hands over, batch by batch.
struct KeptSurface : BlobSink {
  std::vector<BlobTriangle> triangles;
  int batches = 0;
  void take(std::span<const BlobTriangle> batch) override {
    ++batches;
    triangles.insert(triangles.end(), batch.begin(), batch.end());
  }
  std::vector<MeshTriangle> mesh() const {
    std::vector<MeshTriangle> out;
    for (const BlobTriangle& t : triangles) {
      MeshTriangle m;
      for (int k = 0; k < 3; ++k) m[k] = {t.corner[k][0], t.corner[k][1], t.corner[k][2]};
      out.push_back(m);
    }
    return out;
  }
};

KeptSurface surfaceOf(const std::vector<BlobComponent>& components, int detail = kDefaultBlobDetail, int workers = 1) {
  KeptSurface kept;
  Workers w;
  w.count = workers;
  extractBlobSurface(components, detail, w, kept, kBlobMemory);
  return kept;
}

// The radius where one component's field is the threshold.
double sphereRadius(const BlobComponent& c) { return c.radius * std::sqrt(1 - std::sqrt(0.5 / c.strength)); }

// Closed, facing out, every corner on the surface (the field within
// `offField` of the threshold: corners are kept a little way from the grid's
// points) and its normal out of it.
void expectSound(const std::vector<BlobComponent>& components, const KeptSurface& kept, const std::string& what,
                 double offField = 0.003) {
  const MeshShape shape = testkit::measureMesh(kept.mesh());
  EXPECT_TRUE(shape.closed()) << what << ": " << shape.badEdges << " bad edges of " << shape.edges << " ("
                              << shape.firstBadEdge << "), " << shape.degenerate << " degenerate";
  EXPECT_GT(shape.volume, 0) << what;
  std::vector<std::uint32_t> all(components.size());
  std::iota(all.begin(), all.end(), 0u);
  double worstField = 0;
  std::size_t inward = 0;
  for (const BlobTriangle& t : kept.triangles) {
    const double u[3] = {t.corner[1][0] - t.corner[0][0], t.corner[1][1] - t.corner[0][1],
                         t.corner[1][2] - t.corner[0][2]};
    const double v[3] = {t.corner[2][0] - t.corner[0][0], t.corner[2][1] - t.corner[0][1],
                         t.corner[2][2] - t.corner[0][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (int k = 0; k < 3; ++k) {
      const float* p = t.corner[k];
      worstField = std::max(worstField, std::fabs(blobFieldAt(components, all, p[0], p[1], p[2]) - kBlobThreshold));
      const float* m = t.normal[k];
      EXPECT_NEAR(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), 1.0, 1e-6) << what;
      if (m[0] * n[0] + m[1] * n[1] + m[2] * n[2] <= 0) ++inward;
    }
  }
  EXPECT_LT(worstField, offField) << what << ": a corner off the surface";
  // A sliver may lean against its corners' normals; the faces as a whole do not.
  EXPECT_LT(inward, kept.triangles.size() / 100 + 1) << what;
}

TEST(BlobSurface, ClosedOutwardAndOnTheSurface) {
  const float r = 0.3f;
  const double touch = 2 * sphereRadius({0, 0, 0, r, 1});  // where two spheres of the field just meet
  const struct {
    const char* what;
    std::vector<BlobComponent> components;
    std::size_t pieces;  // closed pieces: Euler characteristic / 2 (no handles in these)
  } cases[] = {
      {"one component", {{0.1f, -0.2f, 0.05f, r, 1}}, 1},
      {"radii that just touch", {{0, 0, 0, r, 1}, {2 * r, 0, 0, r, 1}}, 2},
      {"surfaces that just touch", {{0, 0, 0, r, 1}, {static_cast<float>(touch), 0, 0, r, 1}}, 1},
      {"two that overlap", {{0, 0, 0, r, 1}, {0.2f, 0.1f, 0, r, 1}}, 1},
      {"a long chain", chain(120, r, 0.72), 1},
      {"strengths and radii",
       {{0, 0, 0, 0.51f, 1},
        {0.4f, 0, 0, 0.15f, 3},
        {0, 0.5f, 0, 0.3f, 0.7f},
        {0, 0.2f, 0, 0.2f, -1},
        {1.5f, 0, 0, 0.45f, 2}},
       3},
      {"a component that is far from the origin", {{1000.25f, -2000.5f, 77.125f, r, 1}}, 1},
  };
  for (const auto& c : cases) {
    const KeptSurface kept = surfaceOf(c.components);
    expectSound(c.components, kept, c.what);
    // Each closed piece without handles adds 2 to V - E + F.
    const MeshShape shape = testkit::measureMesh(kept.mesh());
    std::set<testkit::MeshCorner> corners;
    for (const MeshTriangle& t : kept.mesh()) corners.insert(t.begin(), t.end());
    const long euler =
        static_cast<long>(corners.size()) - static_cast<long>(shape.edges) + static_cast<long>(shape.triangles);
    EXPECT_EQ(euler, 2 * static_cast<long>(c.pieces)) << c.what;
  }
}

TEST(BlobSurface, OneComponentHasItsSpheresArea) {
  // Placed off the grid in several ways, with the generator's strength and others.
  for (const float strength : {1.0f, 2.0f}) {
    for (int k = 0; k < 4; ++k) {
      const BlobComponent c{0.1234f * k, -0.377f * k, 0.051f * k, 0.3f, strength};
      const MeshShape shape = testkit::measureMesh(surfaceOf({c}).mesh());
      const double exact = 4 * M_PI * sphereRadius(c) * sphereRadius(c);
      EXPECT_NEAR(shape.area / exact, 1.0, 0.01) << "strength " << strength << ", place " << k;
    }
  }
}

TEST(BlobSurface, FewerCellsAreCoarserButStillClosed) {
  const std::vector<BlobComponent> components = chain(12, 0.3f, 0.72);
  const KeptSurface fine = surfaceOf(components);
  // detail 3 has a nineteenth of the default's cells, 4 an eighth.
  for (const int detail : {4, 3, 2}) {
    const KeptSurface coarse = surfaceOf(components, detail);
    expectSound(components, coarse, "detail " + std::to_string(detail), 0.01);
    EXPECT_LT(coarse.triangles.size() * 4, fine.triangles.size()) << detail;
  }
}

TEST(BlobSurface, NoSurfaceWhereTheFieldStaysBelowTheThreshold) {
  const struct {
    const char* what;
    std::vector<BlobComponent> components;
  } cases[] = {
      {"no components", {}},
      {"too weak", {{0, 0, 0, 0.3f, 0.4f}, {2, 0, 0, 0.3f, 0.2f}}},
      {"the threshold itself, never above it", {{0, 0, 0, 0.3f, 0.5f}}},
      {"only strengths that take away", {{0, 0, 0, 0.3f, -1}}},
  };
  for (const auto& c : cases) {
    const KeptSurface kept = surfaceOf(c.components, kDefaultBlobDetail, 3);
    EXPECT_TRUE(kept.triangles.empty()) << c.what;
    EXPECT_EQ(kept.batches, 0) << c.what;
  }
}

TEST(BlobSurface, TheSameTrianglesForEveryWorkerCount) {
  std::vector<BlobComponent> components = chain(200, 0.3f, 0.72);
  const std::vector<BlobComponent> twigs = chain(60, 0.15f, 0.72);
  components.insert(components.end(), twigs.begin(), twigs.end());
  const KeptSurface one = surfaceOf(components, kDefaultBlobDetail, 1);
  ASSERT_GT(one.batches, 20);  // many pieces, so the workers do finish out of turn
  for (const int workers : {2, 3, 8}) {
    const KeptSurface many = surfaceOf(components, kDefaultBlobDetail, workers);
    ASSERT_EQ(many.triangles.size(), one.triangles.size()) << workers;
    EXPECT_EQ(std::memcmp(many.triangles.data(), one.triangles.data(), one.triangles.size() * sizeof(BlobTriangle)), 0)
        << workers;
  }
}

// A sink that fails once it has had enough, as a full disk does.
struct FailingSink : BlobSink {
  int left = 3;
  void take(std::span<const BlobTriangle>) override {
    if (--left == 0) throw std::runtime_error("disk full");
  }
};

TEST(BlobSurface, TheSinksFaultEndsTheExtraction) {
  for (const int workers : {1, 4}) {
    FailingSink sink;
    Workers w;
    w.count = workers;
    EXPECT_THROW(extractBlobSurface(chain(200, 0.3f, 0.72), kDefaultBlobDetail, w, sink, kBlobMemory),
                 std::runtime_error)
        << workers;
    EXPECT_EQ(sink.left, 0) << workers;  // nothing handed over after the fault
  }
}

// Components the grid cannot take fault before a brick is worked on, and
// brick lists past the memory they may have fault before they are made.
TEST(BlobSurface, WhatTheGridCannotHoldFaultsBeforeAnyTriangle) {
  const struct {
    const char* what;
    std::vector<BlobComponent> components;
    std::uint64_t mostBytes;
    std::string cause;
  } cases[] = {
      {"too far out for the grid",
       {{1e9f, 0, 0, 0.3f, 1}},
       kBlobMemory,
       "a component lies too far from the origin for a grid of cells 0.037500 wide"},
      {"reaching past the range of a single",
       {{0, 0, 0, 0.3f, 1}, {3e38f, 0, 0, 3e38f, 1}},
       kBlobMemory,
       "a component reaches past 1.7E+38 from the origin, where a surface of it would not be finite"},
      {"its radius past the range",
       {{1e38f, 0, 0, 1e38f, 1}},
       kBlobMemory,
       "a component reaches past 1.7E+38 from the origin, where a surface of it would not be finite"},
      {"lists past a small limit", chain(200, 0.3f, 0.72), 8192,
       "the components and the grid bricks they reach would take more than 8192 bytes of memory (a smaller -detail "
       "makes fewer bricks)"},
  };
  for (const auto& c : cases) {
    KeptSurface kept;
    try {
      extractBlobSurface(c.components, kDefaultBlobDetail, Workers{}, kept, c.mostBytes);
      ADD_FAILURE() << c.what << ": no fault";
    } catch (const Fault& f) {
      EXPECT_EQ(std::string(f.what()), c.cause) << c.what;
    }
    EXPECT_TRUE(kept.triangles.empty()) << c.what;
  }
  // Within reach: one taking away as far out as the range goes, one of
  // positive strength as large as the range allows.
  EXPECT_FALSE(surfaceOf({{0, 0, 0, 1e38f, 1}, {-3e38f, 0, 0, 3e37f, -1}}).triangles.empty());
}

// A surface held against a limit (here bytes as a .glb's lists take them):
// one that fits to the byte is made whole, one a byte larger is refused
// before a single triangle is handed over, on any number of workers.
TEST(BlobSurface, ASurfacePastItsLimitIsRefusedBeforeAnyTriangle) {
  const std::vector<BlobComponent> components = chain(80, 0.3f, 0.72);
  const auto bytes = [](const BlobSurfaceSize& s) { return 24 * s.vertices + 12 * s.triangles; };
  const BlobGrid grid = planBlobGrid(components, blobCellSize(components, kDefaultBlobDetail), kBlobMemory);
  const BlobSurfaceSize counted = countBlobSurface(components, grid, Workers{}, 1 << 20);
  const std::uint64_t edge = bytes(counted);
  for (const int workers : {1, 4}) {
    for (const std::uint64_t most : {edge, edge - 1}) {
      SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(most) + " bytes");
      KeptSurface kept;
      bool refused = false;
      BlobSurfaceLimit limit;
      limit.partCorners = 1 << 20;
      limit.fits = [&](const BlobSurfaceSize& size) { return bytes(size) <= most; };
      limit.refuse = [&](const BlobSurfaceSize&) {
        refused = true;
        fault("too large");
      };
      Workers w;
      w.count = workers;
      if (most == edge) {
        extractBlobSurface(components, kDefaultBlobDetail, w, kept, kBlobMemory, limit);
        EXPECT_FALSE(refused);
        EXPECT_EQ(kept.triangles.size(), counted.triangles);
      } else {
        EXPECT_THROW(extractBlobSurface(components, kDefaultBlobDetail, w, kept, kBlobMemory, limit), Fault);
        EXPECT_TRUE(refused);
        EXPECT_EQ(kept.batches, 0);
      }
    }
  }
}

// A file of a few lines can ask for gigabytes: one speck makes the grid
// fine, and each of 60 spheres then has 540,000 triangles (the file 1.7 KB).
// Its spheres are apart, so the bound from the components alone refuses it
// at once: the size refused is that bound's least, no field sampled.
TEST(BlobSurface, AFewLinesAskingForGigabytesAreRefusedAtOnce) {
  std::vector<BlobComponent> components = {{0, 0, -50, 0.0625f, 1}};
  for (int i = 0; i < 60; ++i) components.push_back({3.0f * (i % 8), 3.0f * static_cast<float>(i / 8), 0, 1, 1});
  const BlobGrid grid = planBlobGrid(components, blobCellSize(components, kDefaultBlobDetail), kBlobMemory);
  const BlobSizeRange range = estimateBlobSurface(components, grid, 1 << 20);
  EXPECT_GT(range.least.triangles, 60u * 400000);
  KeptSurface kept;
  std::vector<BlobSurfaceSize> refused;
  BlobSurfaceLimit limit;
  limit.partCorners = 1 << 20;
  limit.fits = [](const BlobSurfaceSize& size) { return 12 * size.triangles <= kBlobMemory; };
  limit.refuse = [&](const BlobSurfaceSize& size) {
    refused.push_back(size);
    fault("too large");
  };
  EXPECT_THROW(extractBlobSurface(components, kDefaultBlobDetail, Workers{}, kept, kBlobMemory, limit), Fault);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].triangles, range.least.triangles);
  EXPECT_EQ(refused[0].vertices, range.least.vertices);
  EXPECT_EQ(kept.batches, 0);
}

// The largest strengths a single holds: every vertex and normal finite,
// every normal of unit length (4 s passes the range of a single from about
// 8.5e37 on).
TEST(BlobSurface, TheLargestStrengthsGiveFiniteUnitNormals) {
  for (const float strength : {8.5e37f, 1e38f, 3.4e38f}) {
    const KeptSurface kept = surfaceOf({{0, 0, 0, 1, strength}, {0.5f, 0, 0, 0.5f, -strength}});
    ASSERT_FALSE(kept.triangles.empty()) << strength;
    for (const BlobTriangle& t : kept.triangles) {
      for (int k = 0; k < 3; ++k) {
        const float* n = t.normal[k];
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::isfinite(t.corner[k][i]) && std::isfinite(n[i])) << strength;
        ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-5) << strength;
      }
    }
  }
}

}  // namespace
}  // namespace morwenth
