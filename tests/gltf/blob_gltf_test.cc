#include "gltf/blob_gltf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "blob/blob_component.h"
#include "blob/blob_grid.h"
#include "blob/blob_surface.h"
#include "glb/glb_writer.h"
#include "glb/meshopt_pack.h"
#include "run/blob_memory.h"
#include "support/closed_mesh.h"
#include "support/glb_reader.h"
#include "support/gltf_inputs.h"
#include "support/scratch.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

using testkit::blobLine;
using testkit::ScratchDir;

// The triangles of the file by material name, as the shape test reads them.
std::map<std::string, std::vector<testkit::MeshTriangle>> colourMeshes(const testkit::GlbFile& glb) {
  std::map<std::string, std::vector<testkit::MeshTriangle>> byColour;
  for (std::size_t m = 0; m < glb.json["meshes"].size(); ++m) {
    for (const testkit::GlbTriangle& t : glb.triangles(static_cast<int>(m))) {
      testkit::MeshTriangle corners;
      for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) corners[k][i] = static_cast<float>(t.position[k][i]);
      }
      // Meshes that share a material name fall into one list, and a colour that draws no triangle
      // gets no entry, so the map's size counts the colours really drawn.
      byColour[glb.json["materials"][static_cast<std::size_t>(t.material)]["name"].text].push_back(corners);
    }
  }
  return byColour;
}

// The lines of a transcript after the one naming the target ("(for ...").
std::vector<std::string> linesAfterTarget(const std::string& text) {
  std::vector<std::string> lines;
  bool after = false;
  std::size_t from = 0;
  // Only lines ended by a newline are taken; text after the last one is dropped.
  for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = text.substr(from, end - from);
    // Tested before the flag is updated, so the target line itself stays out: "a\n(for x)\nb\n"
    // gives just "b". Without a target line the result is empty.
    if (after) lines.push_back(line);
    after = after || line.starts_with("(for ");
  }
  return lines;
}

testkit::GlbFile runGltf(const ScratchDir& dir, const std::string& words, testkit::RunResult& r, int workers = 1) {
  testkit::RunSetup setup;
  setup.workers.count = workers;
  r = testkit::runIn(dir, words, setup);
  EXPECT_EQ(r.status, 0) << words << "\n" << r.err;
  return testkit::readGlb(dir.read("tree.glb"));
}

TEST(BlobGltf, EachColourOfTheBundledExampleIsClosedAndFacesOut) {
  ScratchDir dir;
  testkit::copyExample(dir, "lsystem-pov-blobs");
  testkit::RunResult r;
  const auto colours = colourMeshes(runGltf(dir, "gltf", r));
  std::vector<std::string> names;
  for (const auto& [name, triangles] : colours) {
    names.push_back(name);
    const testkit::MeshShape shape = testkit::measureMesh(triangles);
    EXPECT_TRUE(shape.closed()) << name << ": " << shape.badEdges << " bad edges (" << shape.firstBadEdge << ")";
    // The volume is signed by the order of each triangle's corners, so a closed surface turned
    // inside out would come out negative.
    EXPECT_GT(shape.volume, 0) << name;  // in glTF's axes: the mirror and the turned corners agree
  }
  // The map iterates in name order, so this one comparison finds a missing colour as well as one
  // too many.
  EXPECT_EQ(names, (std::vector<std::string>{"col_0", "col_1", "col_2", "col_3", "col_4", "col_5", "col_6", "col_7"}));
  EXPECT_EQ(r.err, "");
}

// Each colour's surface shows only its front faces, so every triangle must
// turn as its normals (the field's gradient, pointing out) do; packed, but
// for slivers the 14-bit grid flattens or turns over (under one step high).
TEST(BlobGltf, EveryTriangleTurnsAsItsOutwardNormalsAndShowsItsFrontFace) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "gltf -compress" : "gltf");
    ScratchDir dir;
    testkit::copyExample(dir, "lsystem-pov-blobs");
    testkit::RunResult r;
    const testkit::GlbFile glb = runGltf(dir, packed ? "gltf -compress" : "gltf", r);
    const std::vector<testkit::GlbTriangle> triangles = glb.triangles(glb.node("Blobs")["mesh"].asInt());
    EXPECT_GT(triangles.size(), 100000u);
    double step = 0;
    if (packed) {
      double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
      for (const testkit::GlbTriangle& t : triangles) {
        for (const testkit::Vec3& p : t.position) {
          for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
          }
        }
      }
      step = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}) / 16383;
    }
    EXPECT_EQ(testkit::trianglesTurnedAgainstNormals(triangles, step), 0u);
    for (const testkit::Json& m : glb.json["materials"].items) EXPECT_FALSE(m.has("doubleSided")) << m["name"].text;
  }
}

// Both roads get the same files with the same ones removed, each in its own directory so that
// neither sees the other's output. A missing file, in the middle or at the end of the numbering,
// must not fail either run.
TEST(BlobGltf, EndsAsThePovRayRoadDoes) {
  const struct {
    const char* what;
    std::vector<int> removed;
  } cases[] = {
      {"every file", {}},
      {"some missing", {3, 5}},
      {"the last missing", {2, 7}},
  };
  for (const auto& c : cases) {
    ScratchDir gltf, pov;
    for (const ScratchDir* dir : {&gltf, &pov}) {
      testkit::copyExample(*dir, "lsystem-pov-blobs");
      for (const int colour : c.removed) std::filesystem::remove(dir->path() / colourFileName(colour));
    }
    const testkit::RunResult g = testkit::runIn(gltf, "gltf");
    const testkit::RunResult p = testkit::runIn(pov, "2");
    ASSERT_EQ(g.status, 0) << c.what << "\n" << g.err;
    ASSERT_EQ(p.status, 0) << c.what;
    // After the lines naming the output, the same lines.
    EXPECT_EQ(linesAfterTarget(g.out), linesAfterTarget(p.out)) << c.what << "\n" << g.out;
    EXPECT_TRUE(gltf.exists("tree.glb")) << c.what;
  }
}

TEST(BlobGltf, AColourWithoutASurfaceIsNamed) {
  ScratchDir dir;
  // The last two numbers of a component are radius and strength. Colour 0 has strength 1 and gets
  // a surface, output1.inc is empty, and the lone 0.4 of output2.inc stays below the threshold;
  // files 3 to 7 are not written at all.
  testkit::writeBlobInputs(dir, {{blobLine(0, 0, 0, 0.3, 1)}, {}, {blobLine(0, 1, 0, 0.3, 0.4)}});
  testkit::RunResult r;
  const auto colours = colourMeshes(runGltf(dir, "gltf", r));
  EXPECT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours.count("col_0"), 1u);
  // The empty file is no surprise: the POV-Ray road writes no blob for it either.
  EXPECT_EQ(r.err, "warning: output2.inc: the field never reaches the threshold; no surface\n");
  EXPECT_NE(r.out.find("Missing the file(s): output(3)(4)(5)(6)(7).inc"), std::string::npos) << r.out;
}

// The faulty line is the fourth of the second file: the blank third line counts too, so the place
// named matches what an editor shows. The good first colour does not save the run, and no partial
// tree.glb stays behind.
TEST(BlobGltf, ABadComponentLineEndsTheRunWithItsPlace) {
  ScratchDir dir;
  testkit::writeBlobInputs(dir, {{blobLine(0, 0, 0, 0.3, 1)},
                                 {blobLine(0, 1, 0, 0.3, 1), blobLine(0, 1, 0, 0.3, 1), "", "sphere { <0, 1, 0> }"}});
  const testkit::RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("output1.inc line 4: a component needs the form \"sphere { <x, y, z>, radius, strength }\""),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(dir.exists("tree.glb"));
}

// The bound on what the file may hold counts the welded lists: the bundled
// example's triangles would take 40 MB unwelded, its file 12.6 MB.
TEST(BlobGltf, TheBoundOnTheFileCountsItsWeldedBytes) {
  struct Case {
    std::uint64_t most;
    bool converts;
  };
  ScratchDir plainDir;
  testkit::copyExample(plainDir, "lsystem-pov-blobs");
  testkit::RunResult plain;
  runGltf(plainDir, "gltf", plain);
  // 16,000,000 lies between the welded 12.6 MB and the unwelded 40 MB, so it passes only if welded
  // bytes are counted; 4,000,000 is below even the welded size. The refusal speaks of 4 GiB
  // whatever bound is set.
  for (const Case c : {Case{16'000'000, true}, Case{4'000'000, false}}) {
    SCOPED_TRACE(c.most);
    ScratchDir dir;
    testkit::copyExample(dir, "lsystem-pov-blobs");
    testkit::RunSetup setup;
    setup.prepare = [&](morwenth::Run& run) { run.glbDataBytes = c.most; };
    const testkit::RunResult r = testkit::runIn(dir, "gltf", setup);
    if (c.converts) {
      EXPECT_EQ(r.status, 0) << r.err;
      // Compared as a bool, so a mismatch does not print megabytes of binary. A bound that is not
      // reached must leave the bytes unchanged.
      EXPECT_TRUE(dir.read("tree.glb") == plainDir.read("tree.glb"));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("tree.glb: the surfaces would pass 4 GiB, which a .glb cannot hold (a smaller -detail makes "
                           "fewer triangles)"),
                std::string::npos)
          << r.err;
      EXPECT_FALSE(dir.exists("tree.glb"));
    }
  }
}

TEST(BlobGltf, DetailSetsTheCellsAndEveryWorkerCountWritesTheSameBytes) {
  ScratchDir dir;
  testkit::copyExample(dir, "lsystem-pov-blobs");
  testkit::RunResult r;
  const auto fine = colourMeshes(runGltf(dir, "gltf", r));
  // Kept before the coarse run, which writes over the same tree.glb.
  const std::string one = dir.read("tree.glb");
  const auto coarse = colourMeshes(runGltf(dir, "gltf -detail 3", r));
  EXPECT_EQ(r.err, "");  // the count is no word of its own
  for (const auto& [name, triangles] : coarse) {
    EXPECT_TRUE(testkit::measureMesh(triangles).closed()) << name;
    // Fewer cells per radius must leave each colour under a quarter of its triangles; at() throws
    // if a coarse colour has no fine counterpart.
    EXPECT_LT(triangles.size() * 4, fine.at(name).size()) << name;
  }
  for (const int workers : {2, 5}) {
    runGltf(dir, "gltf", r, workers);
    EXPECT_TRUE(dir.read("tree.glb") == one) << workers << " workers";
  }
}

TEST(BlobGltf, ADetailWithoutACountEndsBeforeAnythingIsRead) {
  // The count is absent, below the range, above it, or replaced by a word that is no number. All
  // four end with status 2, where a bad input line gives 1.
  for (const char* words : {"gltf -detail", "gltf -detail 0", "gltf -detail 99", "-detail gltf"}) {
    ScratchDir dir;
    testkit::copyExample(dir, "lsystem-pov-blobs");
    const testkit::RunResult r = testkit::runIn(dir, words);
    EXPECT_EQ(r.status, 2) << words;
    EXPECT_EQ(r.err, "The word -detail takes a count of cells per radius after it, from 1 to 64, exiting.\n") << words;
    EXPECT_FALSE(dir.exists("tree.glb")) << words;
  }
}

// The size of a colour file's surface as the road bounds it before it is
// made: counted on the grid, welded in the writer's parts.
BlobSurfaceSize countedSurface(const ScratchDir& dir, const std::string& file, int detail) {
  TextReader source(dir.path() / file);
  const std::vector<BlobComponent> components = readBlobComponents(source, kBlobMemory);
  const BlobGrid grid = planBlobGrid(components, blobCellSize(components, detail), kBlobMemory);
  return countBlobSurface(components, grid, Workers{}, kWeldCorners);
}

const char kPastTheFile[] =
    "Can not write tree.glb\nCan not write tree.glb: the surfaces would pass 4 GiB, which a .glb cannot hold (a "
    "smaller -detail makes fewer triangles)\n";

std::string pastTheMemory(std::uint64_t bytes) {
  return "Can not write tree.glb\nCan not write tree.glb: the surfaces would take more than " + memoryText(bytes) +
         " of memory to pack with -compress (a smaller -detail makes fewer triangles; without -compress they are "
         "written as they come)\n";
}

// The surface is bounded before it is made: where it fits to the byte the
// file is the one a run without the limit writes; a byte less and the run
// ends with the cause line, nothing written. The plain file is bounded by
// what a .glb holds, -compress (which packs the surfaces whole) also by the
// memory it may take.
TEST(BlobGltf, ASurfaceIsHeldAgainstTheFileAndTheMemoryBeforeItIsMade) {
  std::vector<std::string> chain;
  for (int i = 0; i < 40; ++i) chain.push_back(blobLine(0.216 * i, 0.1 * i, 0, 0.3, 1));
  ScratchDir plainDir;
  testkit::writeBlobInputs(plainDir, {chain});
  const BlobSurfaceSize size = countedSurface(plainDir, "output0.inc", kDefaultBlobDetail);
  VertexForm form;
  const PackMemory packing = packMemory(size.vertices, 3 * size.triangles, true, false);
  const struct {
    const char* words;
    std::uint64_t edge;
    std::function<void(morwenth::Run&, std::uint64_t)> limit;
    std::string refused;
  } cases[] = {
      {"gltf", listBytes(form, size.vertices, 3 * size.triangles),
       [](morwenth::Run& run, std::uint64_t most) { run.glbDataBytes = most; }, kPastTheFile},
      {"gltf -compress", packing.kept + packing.working,
       [](morwenth::Run& run, std::uint64_t most) { run.blobMemoryBytes = most; },
       pastTheMemory(packing.kept + packing.working - 1)},
  };
  for (const auto& c : cases) {
    ScratchDir unlimited;
    testkit::writeBlobInputs(unlimited, {chain});
    ASSERT_EQ(testkit::runIn(unlimited, c.words).status, 0) << c.words;
    for (const std::uint64_t most : {c.edge, c.edge - 1}) {
      SCOPED_TRACE(std::string(c.words) + ", " + std::to_string(most));
      ScratchDir dir;
      testkit::writeBlobInputs(dir, {chain});
      testkit::RunSetup setup;
      setup.prepare = [&](morwenth::Run& run) { c.limit(run, most); };
      const testkit::RunResult r = testkit::runIn(dir, c.words, setup);
      if (most == c.edge) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(dir.read("tree.glb") == unlimited.read("tree.glb"));
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.refused);
        EXPECT_FALSE(dir.exists("tree.glb"));
      }
    }
  }
}

// One speck among 60 spheres: 1.7 KB of components ask for 32 million
// triangles. The file is refused as soon as it is read, with its cause.
TEST(BlobGltf, AFewLinesAskingForGigabytesAreRefusedWithTheirCause) {
  std::vector<std::string> lines = {blobLine(0, 0, -50, 0.0625, 1)};
  for (int i = 0; i < 60; ++i) lines.push_back(blobLine(3 * (i % 8), 3 * (i / 8), 0, 1, 1));
  const struct {
    const char* words;
    std::function<void(morwenth::Run&)> prepare;
    std::string refused;
  } cases[] = {
      {"gltf -compress", nullptr, pastTheMemory(kBlobMemory)},
      {"gltf", [](morwenth::Run& run) { run.glbDataBytes = std::uint64_t{256} << 20; }, kPastTheFile},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    testkit::writeBlobInputs(dir, {lines});
    EXPECT_LT(dir.read("output0.inc").size(), 1800u);
    testkit::RunSetup setup;
    setup.prepare = c.prepare;
    const testkit::RunResult r = testkit::runIn(dir, c.words, setup);
    EXPECT_EQ(r.status, 1) << c.words;
    EXPECT_EQ(r.err, c.refused) << c.words;
    EXPECT_FALSE(dir.exists("tree.glb")) << c.words;
  }
}

// -compress: each colour's surface the same, packed (a coarse grid keeps
// the surfaces small).
TEST(BlobGltf, ThePackedFileDrawsThePlainFilesSurfaces) {
  // The inputs come as a function that fills whatever directory it is handed.
  testkit::expectPackedAsPlain([](const ScratchDir& d) { testkit::copyExample(d, "lsystem-pov-blobs"); },
                               "gltf -detail 3", "tree.glb");
}

}  // namespace
}  // namespace morwenth
