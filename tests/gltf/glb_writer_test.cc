// The .glb writer on its own: ranges filled in any order land in their
// places, growing geometries follow one another and an empty one is left
// out with what draws it, the JSON room ends in blanks, bounds are the
// float32 values themselves.

#include "gltf/glb_writer.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/glb_reader.h"
#include "support/scratch.h"
#include "text/text_file.h"

namespace morwenth {
namespace {

using testkit::GlbFile;
using testkit::ScratchDir;

Vec3f at(float x) { return {x, 2 * x, -x}; }
const Vec3f kUp{0, 1, 0};

GlbFile written(const ScratchDir& dir, void (*fill)(GlbWriter&)) {
  {
    TextWriter file(dir.path(), "t.glb");
    GlbWriter glb(file, "test");
    fill(glb);
    file.commit();
  }
  return testkit::readGlb(dir.read("t.glb"));
}

TEST(GlbWriter, RangesOfKnownSizeFillInAnyOrder) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    const int m = glb.addMaterial({});
    const int mesh = glb.addMesh("Two");
    const int a = glb.addGeometry(3), b = glb.addGeometry(6, 3);
    glb.addPrimitive(mesh, a, m);
    glb.addPrimitive(mesh, b, m);
    glb.start();
    // Interleaved puts, as a pass over mixed colours makes them.
    for (int i = 0; i < 6; ++i) {
      if (i < 3) glb.putVertex(a, at(static_cast<float>(i)), kUp);
      glb.putVertex(b, at(10.0f + static_cast<float>(i)), kUp);
    }
    const std::uint32_t indices[3] = {5, 0, 2};
    glb.putIndices(b, indices, 3);
    glb.finish();
  });
  const std::vector<testkit::GlbTriangle> t = f.triangles(0);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].position[2][0], 2);
  EXPECT_EQ(t[1].position[0][0], 15);
  EXPECT_EQ(t[1].position[1][0], 10);
  EXPECT_EQ(t[1].position[2][0], 12);
  const testkit::Json& bounds = f.json["accessors"][2];  // b's positions
  EXPECT_EQ(bounds["min"][0].number, 10);
  EXPECT_EQ(bounds["max"][1].number, 30);
  EXPECT_EQ(bounds["min"][2].number, -15);
}

TEST(GlbWriter, GrowingGeometriesFollowEachOtherAndAnEmptyOneIsLeftOut) {
  ScratchDir dir;
  const GlbFile f = written(dir, [](GlbWriter& glb) {
    const int m = glb.addMaterial({});
    const int first = glb.addMesh("First"), empty = glb.addMesh("Empty"), last = glb.addMesh("Last");
    const int a = glb.addGeometry(kGrowing), b = glb.addGeometry(kGrowing), c = glb.addGeometry(kGrowing);
    glb.addPrimitive(first, a, m);
    glb.addPrimitive(empty, b, m);
    glb.addPrimitive(last, c, m);
    glb.start();
    VertexBlock block;
    for (int i = 0; i < 3; ++i) block.put(at(0.1f * static_cast<float>(i)), kUp);
    glb.putVertices(a, block);
    glb.putVertices(a, block);
    glb.putVertices(c, block);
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
  // What the JSON left of its room is blanks.
  EXPECT_EQ(f.jsonText.find_last_not_of(' '), f.jsonText.rfind('}'));
  // At most the widest forms of a geometry's late numbers, and the empty
  // geometry with what drew it.
  EXPECT_LT(f.jsonText.size() - f.jsonText.rfind('}'), 3 * 400u);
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

TEST(GlbWriter, ARangeLeftShortOrOverfilledIsAChangedInput) {
  ScratchDir dir;
  TextWriter file(dir.path(), "t.glb");
  GlbWriter glb(file, "test");
  const int g = glb.addGeometry(3);
  glb.addPrimitive(glb.addMesh("M"), g, glb.addMaterial({}));
  glb.start();
  glb.putVertex(g, at(1), kUp);
  EXPECT_THROW(glb.finish(), Fault);
  glb.putVertex(g, at(1), kUp);
  glb.putVertex(g, at(1), kUp);
  EXPECT_THROW(glb.putVertex(g, at(1), kUp), Fault);
}

TEST(GlbWriter, AFilePastFourGibibytesIsRefusedBeforeItsDataIsWritten) {
  ScratchDir dir;
  TextWriter file(dir.path(), "t.glb");
  GlbWriter glb(file, "test");
  const int g = glb.addGeometry(180'000'000);  // 4.3 GB of vertices
  glb.addPrimitive(glb.addMesh("M"), g, glb.addMaterial({}));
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
      {"position, one vertex", [](GlbWriter& g, int geometry, float bad) { g.putVertex(geometry, {0, bad, 0}, kUp); }},
      {"normal, one vertex", [](GlbWriter& g, int geometry, float bad) { g.putVertex(geometry, at(1), {bad, 0, 0}); }},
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
      TextWriter file(dir.path(), "t.glb");
      GlbWriter glb(file, "test");
      const int g = glb.addGeometry(kGrowing);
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

}  // namespace
}  // namespace morwenth
