// The .glb writer on its own: corners put to geometries in any order land
// in their own lists, welded, with indices as narrow as the vertices allow;
// an empty geometry is left out with what draws it; the JSON is exact, its
// padding only to the 4-byte alignment; bounds are the float32 values
// themselves; the palette's pixels are the colours given.

#include "glb/glb_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "placing/output_file.h"
#include "support/glb_reader.h"
#include "support/scratch.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

using testkit::GlbFile;
using testkit::ScratchDir;

Point3 at(float x) { return {x, 2 * x, -x}; }
const Point3 kUp{0, 1, 0};

GlbFile written(const ScratchDir& dir, void (*fill)(GlbWriter&)) {
  {
    BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
    GlbWriter glb(file, "test", dir.path());
    fill(glb);
    file.complete();
  }
  return testkit::readGlb(dir.read("t.glb"));
}

const testkit::Json& primitiveOf(const GlbFile& f, std::size_t mesh, std::size_t primitive) {
  return f.json["meshes"][mesh]["primitives"][primitive];
}

int indexType(const GlbFile& f, const testkit::Json& primitive) {
  return f.json["accessors"][static_cast<std::size_t>(primitive["indices"].asInt())]["componentType"].asInt();
}

std::size_t vertexCount(const GlbFile& f, const testkit::Json& primitive) {
  return static_cast<std::size_t>(
      f.json["accessors"][static_cast<std::size_t>(primitive["attributes"]["POSITION"].asInt())]["count"].number);
}

TEST(GlbWriter, InterleavedCornersAreWeldedInTheirOwnGeometries) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    const int m = glb.addMaterial({});
    const int mesh = glb.addMesh("Two");
    const int a = glb.addGeometry(), b = glb.addGeometry();
    glb.addPrimitive(mesh, a, m);
    glb.addPrimitive(mesh, b, m);
    glb.start();
    // Two triangles each sharing an edge, the puts interleaved as a pass
    // over mixed colours makes them; b's second triangle has a corner of a
    // different normal, which stays apart.
    const float corners[2][6] = {{0, 1, 2, 2, 1, 3}, {10, 11, 12, 12, 11, 13}};
    for (int i = 0; i < 6; ++i) {
      glb.putVertex(a, at(corners[0][i]), kUp);
      glb.putVertex(b, at(corners[1][i]), i == 5 ? Point3{1, 0, 0} : kUp);
    }
    // A shape of two vertices whose triangle uses one of them twice.
    VertexBlock block;
    block.put(at(10), kUp);
    block.put(at(12), {0, 0, 1});
    const std::uint32_t indices[3] = {0, 1, 0};
    glb.putShapes(b, block, 2, indices, 3);
    glb.finish();
  });
  const std::vector<testkit::GlbTriangle> t = f.triangles(0);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[1].position[2][0], 3);
  EXPECT_EQ(t[2].position[0][0], 10);
  EXPECT_EQ(t[3].position[2][0], 13);
  EXPECT_EQ(t[4].position[1][0], 12);
  EXPECT_EQ(t[4].normal[1][2], 1);
  EXPECT_EQ(vertexCount(f, primitiveOf(f, 0, 0)), 4u);
  EXPECT_EQ(vertexCount(f, primitiveOf(f, 0, 1)), 5u);  // 10, 11, 12, 13, and 12 again with another normal
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(testkit::repeatedVertices(f, primitiveOf(f, 0, p)), 0u);
    EXPECT_EQ(indexType(f, primitiveOf(f, 0, p)), 5123) << "16-bit indices";
  }
  const testkit::Json& bounds =
      f.json["accessors"][static_cast<std::size_t>(primitiveOf(f, 0, 1)["attributes"]["POSITION"].asInt())];
  EXPECT_EQ(bounds["min"][0].number, 10);
  EXPECT_EQ(bounds["max"][1].number, 26);
  EXPECT_EQ(bounds["min"][2].number, -13);
}

// Without normals in the file, a corner's normal keeps no vertices apart:
// readers draw the triangles flat, facing the way the corners turn.
TEST(GlbWriter, AGeometryWithoutNormalsIsWeldedByPositionAlone) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    const int g = glb.addGeometry({false, false});
    glb.addPrimitive(glb.addMesh("Flat"), g, glb.addMaterial({}));
    glb.start();
    for (const Point3& p : {Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{0, 1, 0}}) glb.putVertex(g, p, {0, 0, 1});
    for (const Point3& p : {Point3{1, 0, 0}, Point3{1, 1, 0}, Point3{0, 1, 0}}) glb.putVertex(g, p, {0, 0, -1});
    glb.finish();
  });
  EXPECT_FALSE(primitiveOf(f, 0, 0)["attributes"].has("NORMAL"));
  EXPECT_EQ(vertexCount(f, primitiveOf(f, 0, 0)), 4u);
  for (const testkit::GlbTriangle& t : f.triangles(0)) EXPECT_EQ(t.normal[0][2], 1);
}

// Past 65535 vertices the indices take 32 bits.
TEST(GlbWriter, ManyVerticesTakeWideIndices) {
  ScratchDir dir;
  constexpr int kDistinct = 65535 + 3;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    const int few = glb.addGeometry(), many = glb.addGeometry();
    const int mesh = glb.addMesh("Many"), m = glb.addMaterial({});
    glb.addPrimitive(mesh, few, m);
    glb.addPrimitive(mesh, many, m);
    glb.start();
    // Each vertex twice, so that indices make the smaller file.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 65535; ++i) glb.putVertex(few, at(static_cast<float>(i)), kUp);
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < kDistinct; ++i) glb.putVertex(many, at(static_cast<float>(i)), kUp);
    }
    glb.finish();
  });
  EXPECT_EQ(indexType(f, primitiveOf(f, 0, 0)), 5123);
  EXPECT_EQ(indexType(f, primitiveOf(f, 0, 1)), 5125);
  const std::vector<testkit::GlbTriangle> t = f.triangles(0);
  ASSERT_EQ(t.size(), static_cast<std::size_t>(2 * (65535 + kDistinct)) / 3);
  EXPECT_EQ(t.back().position[2][0], kDistinct - 1);
}

// A part's table is bounded: a corner equal to a vertex of an earlier part
// is a vertex again, and every triangle still draws what was put. The parts
// fall at the same corners however the corners come: one by one, in blocks
// a worker welded, or in blocks across a part's end.
TEST(GlbWriter, PartsFallAtTheSameCornersHoweverTheCornersCome) {
  // Two triangles sharing an edge, eight times over, in parts of 9 corners.
  std::vector<Point3> corners;
  for (int i = 0; i < 8; ++i) {
    for (const float x : {0.0f, 1.0f, 2.0f, 2.0f, 1.0f, 3.0f}) corners.push_back(at(x));
  }
  const std::vector<std::vector<std::size_t>> blockings = {{48}, {1}, {6}, {9}, {7, 2, 30, 9}};
  std::string first;
  for (const std::vector<std::size_t>& blocking : blockings) {
    ScratchDir dir;
    {
      BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
      GlbWriter glb(file, "test", dir.path());
      VertexForm form;
      form.partCorners = 9;
      const int g = glb.addGeometry(form);
      glb.addPrimitive(glb.addMesh("Parts"), g, glb.addMaterial({}));
      glb.start();
      std::size_t at = 0;
      for (std::size_t b = 0; at < corners.size(); ++b) {
        const std::size_t n = std::min(blocking[b % blocking.size()], corners.size() - at);
        VertexBlock block;
        for (std::size_t i = 0; i < n; ++i) block.put(corners[at + i], kUp);
        if (b % 2 == 0) block.weldFor(form);
        glb.putVertices(g, block);
        at += n;
      }
      glb.finish();
      file.complete();
    }
    const std::string bytes = dir.read("t.glb");
    if (first.empty()) {
      first = bytes;
      const GlbFile f = testkit::readGlb(bytes);
      // Parts of 9 corners: 0 1 2 2 1 3 0 1 2 | 2 1 3 0 1 2 2 1 3 | ...: four
      // vertices in each of the five full parts, and in the last 3.
      EXPECT_EQ(vertexCount(f, primitiveOf(f, 0, 0)), 5 * 4 + 3u);
      const std::vector<testkit::GlbTriangle> t = f.triangles(0);
      ASSERT_EQ(t.size(), 16u);
      for (std::size_t i = 0; i < t.size(); ++i) {
        for (std::size_t k = 0; k < 3; ++k)
          EXPECT_EQ(t[i].position[k],
                    (testkit::Vec3{corners[3 * i + k][0], corners[3 * i + k][1], corners[3 * i + k][2]}));
      }
    } else {
      EXPECT_EQ(bytes, first) << "blocks of " << blocking.front();
    }
  }
}

TEST(GlbWriter, AnEmptyGeometryIsLeftOutWithWhatDrawsIt) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    glb.setCamera({});
    const int m = glb.addMaterial({});
    const int first = glb.addMesh("First"), empty = glb.addMesh("Empty"), last = glb.addMesh("Last");
    const int a = glb.addGeometry(), b = glb.addGeometry(), c = glb.addGeometry();
    glb.addPrimitive(first, a, m);
    glb.addPrimitive(empty, b, m);
    glb.addPrimitive(last, c, m);
    glb.start();
    VertexBlock block;
    for (int i = 0; i < 3; ++i) block.put(at(0.1f * static_cast<float>(i)), kUp);
    glb.putVertices(a, block);
    glb.putVertices(c, block);
    glb.putVertices(a, block);
    glb.finish();
  });
  ASSERT_EQ(f.json["meshes"].size(), 2u);
  EXPECT_EQ(f.json["meshes"][0]["name"].text, "First");
  EXPECT_EQ(f.json["meshes"][1]["name"].text, "Last");
  EXPECT_EQ(f.triangles(0).size(), 2u);
  EXPECT_EQ(f.triangles(1).size(), 1u);
  // The bounds are the floats as stored: 0.1f * 2 is not 0.2.
  EXPECT_EQ(f.json["accessors"][0]["max"][0].number, static_cast<double>(0.1f * 2.0f));
  EXPECT_THROW(f.node("Empty"), testkit::GlbError);
  // Blanks only to the next multiple of 4.
  EXPECT_LT(f.jsonText.size() - 1 - f.jsonText.rfind('}'), 4u);
  // The far plane is finite and past the farthest corner (0.2, 0.4, 0) from
  // the camera at the origin.
  const double zfar = f.json["cameras"][0]["perspective"]["zfar"].number;
  EXPECT_GT(zfar, std::sqrt(0.2 * 0.2 + 0.4 * 0.4));
  EXPECT_GT(zfar, f.json["cameras"][0]["perspective"]["znear"].number);
}

TEST(GlbWriter, PaletteCornersDrawTheirColoursPixels) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    std::vector<PaletteColour> colours(256, PaletteColour{0, 0, 0});
    colours[0] = {255, 0, 0};
    colours[17] = {1, 2, 3};
    colours[255] = {0, 0, 255};
    glb.setPalette(colours);
    GlbMaterial m;
    m.palette = true;
    const int g = glb.addGeometry({false, true});
    glb.addPrimitive(glb.addMesh("Palette"), g, glb.addMaterial(m));
    glb.start();
    // The same place in two colours is two vertices.
    const std::uint32_t entries[6] = {0, 17, 255, 17, 17, 0};
    for (int i = 0; i < 6; ++i) glb.putVertex(g, at(static_cast<float>(i % 3)), kUp, entries[i]);
    glb.finish();
  });
  EXPECT_EQ(vertexCount(f, primitiveOf(f, 0, 0)), 5u);
  const std::vector<testkit::GlbTriangle> t = f.triangles(0);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(t[0].textured);
  EXPECT_EQ(t[0].texel[0], (testkit::Vec3{1, 0, 0}));
  EXPECT_EQ(t[0].texel[1], (testkit::Vec3{1 / 255.0, 2 / 255.0, 3 / 255.0}));
  EXPECT_EQ(t[0].texel[2], (testkit::Vec3{0, 0, 1}));
  EXPECT_EQ(t[1].texel[2], (testkit::Vec3{1, 0, 0}));
  EXPECT_TRUE(f.json["materials"][0].has("emissiveTexture"));
}

TEST(GlbWriter, AFileWithoutGeometryHasNoBinaryChunk) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    glb.setCamera({});
    glb.addLight({});
    glb.addMesh("Nothing");
    glb.start();
    glb.finish();
  });
  EXPECT_TRUE(f.bin.empty());
  EXPECT_FALSE(f.json.has("buffers"));
  EXPECT_FALSE(f.json.has("meshes"));
  EXPECT_EQ(f.json["nodes"].size(), 2u);
}

TEST(GlbWriter, AnInstanceListLeftShortOrOverfilledIsAChangedInput) {
  ScratchDir dir;
  BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
  GlbWriter glb(file, "test", dir.path());
  const int mesh = glb.addMesh("M");
  glb.addPrimitive(mesh, glb.addGeometry(), glb.addMaterial({}));
  const int in = glb.addInstances(mesh, 2);
  glb.start();
  InstanceBlock one;
  one.put({{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
  glb.putInstances(in, one);
  EXPECT_THROW(glb.finish(), Fault);
  glb.putInstances(in, one);
  EXPECT_THROW(glb.putInstances(in, one), Fault);
}

TEST(GlbWriter, AFilePastFourGibibytesIsRefusedBeforeItsDataIsWritten) {
  ScratchDir dir;
  BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
  GlbWriter glb(file, "test", dir.path());
  const int mesh = glb.addMesh("M");
  glb.addPrimitive(mesh, glb.addGeometry(), glb.addMaterial({}));
  glb.addInstances(mesh, 110'000'000);  // 4.4 GB of instances
  // A fault of the file written, headed by its name, not by a missing input.
  try {
    glb.start();
    ADD_FAILURE() << "no fault";
  } catch (const OutputFault& f) {
    EXPECT_EQ(f.file, "t.glb");
    EXPECT_EQ(std::string(f.what()).rfind("Can not write t.glb: the glTF file would pass 4 GiB", 0), 0u) << f.what();
  }
}

// Whatever way a number that is not finite comes to the writer, it faults
// there, before any of it is in the file.
TEST(GlbWriter, ANumberThatIsNotFiniteIsRefused) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    void (*put)(GlbWriter&, int geometry, float bad);
  } ways[] = {
      {"position, one vertex",
       [](GlbWriter& g, int geometry, float bad) {
         g.putVertex(geometry, {0, bad, 0}, kUp);
       }},
      {"normal, one vertex",
       [](GlbWriter& g, int geometry, float bad) {
         g.putVertex(geometry, at(1), {bad, 0, 0});
       }},
      {"position, a block",
       [](GlbWriter&, int, float bad) {
         VertexBlock block;
         block.put({bad, 0, 0}, kUp);
       }},
      {"normal, a block",
       [](GlbWriter&, int, float bad) {
         VertexBlock block;
         block.put(at(1), {0, 0, bad});
       }},
      {"instance scale",
       [](GlbWriter&, int, float bad) {
         InstanceBlock block;
         block.put({{0, 0, 0}, {0, 0, 0, 1}, {1, bad, 1}});
       }},
  };
  for (const auto& w : ways) {
    for (const float bad : {inf, -inf, nan}) {
      SCOPED_TRACE(std::string(w.what) + " " + std::to_string(bad));
      ScratchDir dir;
      BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
      GlbWriter glb(file, "test", dir.path());
      const int g = glb.addGeometry();
      glb.addPrimitive(glb.addMesh("M"), g, glb.addMaterial({}));
      glb.start();
      try {
        w.put(glb, g, bad);
        ADD_FAILURE() << "taken";
      } catch (const Fault& f) {
        EXPECT_EQ(std::string(f.what()),
                  "a vertex, normal or instance number that is not finite, which a glTF file cannot hold");
      }
    }
  }
}

// A packed geometry ordered in several runs (short ones here) comes out
// the same whatever the number of workers that packed it and however many
// runs they ordered at once, with parts of the whole run or of a fraction
// of one (the runs' numbers let go part by part), and draws the very
// triangles put, within half a position step (its normals within the
// octahedral code's error). A vertex the weld wrote again in a later part
// is packed once: as many vertices in parts as welded whole.
TEST(GlbWriter, APackedGeometryIsTheSameForAnyCountOfWorkers) {
  // A wavy grid of 2 x 420 x 320 triangles, past two runs of 131,072.
  constexpr int kColumns = 420, kRows = 320;
  auto corner = [](int i, int j) {
    return Point3{static_cast<float>(i) * 0.01f + static_cast<float>(j) * 0.0137f,
                  std::sin(static_cast<float>(i + j) * 0.05f), static_cast<float>(j) * 0.01f};
  };
  std::uint32_t partCorners = 0;
  auto fill = [&](GlbWriter& glb, bool compress, int workers, std::uint64_t ordering) {
    if (compress) glb.compress({workers, 1 << 17}, ordering, 1 << 17);
    VertexForm form;
    form.partCorners = partCorners;
    const int g = glb.addGeometry(form);
    glb.addPrimitive(glb.addMesh("Grid"), g, glb.addMaterial({}));
    glb.start();
    VertexBlock block;
    for (int j = 0; j < kRows; ++j) {
      for (int i = 0; i < kColumns; ++i) {
        const Point3 a = corner(i, j), b = corner(i + 1, j), c = corner(i, j + 1), d = corner(i + 1, j + 1);
        const Point3 n{0, 1, 0}, m{0.6f, 0.8f, 0};
        for (const Point3& p : {a, c, b}) block.put(p, n);
        for (const Point3& p : {b, c, d}) block.put(p, m);
      }
      block.weldFor(form);
      glb.putVertices(g, block);
      block.clear();
    }
    glb.finish();
  };
  auto run = [&](bool compress, int workers, std::uint64_t ordering = kOrderingBytes) {
    ScratchDir dir;
    {
      BinaryWriter file = openBinaryOutput(dir.path(), "t.glb");
      GlbWriter glb(file, "test", dir.path());
      fill(glb, compress, workers, ordering);
      file.complete();
    }
    return dir.read("t.glb");
  };
  std::size_t wholeVertices = 0;
  for (const std::uint32_t corners : {0u, 50000u}) {
    SCOPED_TRACE(std::to_string(corners) + " corners a part");
    partCorners = corners;
    const std::string one = run(true, 1);
    for (const int workers : {3, 8}) EXPECT_TRUE(run(true, workers) == one) << workers << " workers";
    // One run at a time, the next one read and kept for the next batch.
    for (const int workers : {1, 8}) EXPECT_TRUE(run(true, workers, 1) == one) << workers << " workers, one run";
    const GlbFile plain = testkit::readGlb(run(false, 1)), packed = testkit::readGlb(one);
    const std::vector<testkit::GlbTriangle> a = plain.triangles(0), b = packed.triangles(0);
    ASSERT_EQ(a.size(), std::size_t{2} * kColumns * kRows);
    const double step = packed.json["nodes"][0]["scale"][0].number;
    EXPECT_EQ(testkit::unmatchedTriangles(a, b, step / 2 + 1e-6, 0.02), 0u);
    const std::size_t vertices = vertexCount(packed, primitiveOf(packed, 0, 0));
    if (corners == 0) wholeVertices = vertices;
    EXPECT_EQ(vertices, wholeVertices);
    if (corners > 0) {
      EXPECT_GT(vertexCount(plain, primitiveOf(plain, 0, 0)), vertices);
    }
  }
}

}  // namespace
}  // namespace morwenth
