// The glTF files in three.js (its own GLTFLoader in a headless Chromium), the
// reader most web viewers are built on. It honours EXT_mesh_gpu_instancing,
// which Blender ignores: an -instances file, plain and packed, must load as
// instanced meshes holding one instance for each branch cylinder, and look
// like the file with the cylinders as plain geometry. It also culls the back faces of a
// material that is not double-sided, which Blender's renderer never does: the
// surfaces must still show the outline POV-Ray draws. And it reads the
// -compress files (given its meshopt decoder), which Blender cannot: each
// bundled gltf line packed must draw POV-Ray's outline.
// ctest labels: client chromium node povray

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "support/client_scenes.h"
#include "support/outline_mask.h"
#include "support/povray.h"
#include "support/scratch.h"
#include "support/three_client.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

// The branch cylinders among the generator's lines.
int cylinderLines(const ScratchDir& dir, const std::string& name) {
  int count = 0;
  for (const std::string& line : testkit::linesOf(dir.read(name))) {
    count += line.rfind("object { l_base ", 0) == 0;
  }
  return count;
}

// Writes the file of `words` plainly, with -instances and with -instances
// -compress, under names of their own (each put aside under another ending
// until the next is written, so each run's file is the only .glb).
std::vector<fs::path> plainAndInstanced(const ScratchDir& dir, const std::string& words) {
  std::vector<fs::path> files;
  const struct {
    const char* words;
    const char* kept;
  } forms[] = {{"", "plain.kept"}, {" -instances", "instanced.kept"}, {" -instances -compress", "packed.kept"}};
  for (const auto& form : forms) {
    const char* extra = form.words;
    const testkit::RunResult run = testkit::runIn(dir, words + extra);
    EXPECT_EQ(run.status, 0) << words << extra << ": " << run.err;
    const fs::path written = testkit::onlyGlb(dir.path());
    const fs::path kept = dir.path() / form.kept;
    if (!written.empty()) fs::rename(written, kept);
    files.push_back(kept);
  }
  for (fs::path& file : files) {
    const fs::path glb = fs::path(file).replace_extension(".glb");
    if (fs::exists(file)) fs::rename(file, glb);
    file = glb;
  }
  return files;
}

TEST(InstancesInThree, OneInstanceACylinderDrawnAsThePlainFile) {
  MORWENTH_REQUIRE_THREE();
  struct Case {
    const char* example;
    const char* generatorFile;
    const char* words;
  } cases[] = {
      {"lsystem-pov-inc", "output.inc", "gltf"},
      {"lsystem-pov-inc", "output.inc", "-crc leaves.map gltf"},
      {"lsystem-pov-object", "output.pov", "gltf"},
      {"lsystem-vivid", "output.inc", "gltf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": morwenth " + c.words);
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    const std::vector<fs::path> files = plainAndInstanced(dir, c.words);
    const testkit::ThreeRun three = testkit::openInThree(files, testkit::kClientWidth, testkit::kClientHeight);
    ASSERT_EQ(three.status, 0) << three.output;
    ASSERT_EQ(three.views.size(), 3u) << three.output;
    const testkit::ThreeView& plain = three.views[0];
    EXPECT_EQ(plain.instancedMeshes, 0);
    const int cylinders = cylinderLines(dir, c.generatorFile);
    EXPECT_GT(cylinders, 0);
    for (const testkit::ThreeView& view : three.views) {
      EXPECT_EQ(view.cameras, 1) << view.file;
      EXPECT_EQ(view.lights, 2) << view.file;
      testkit::expectInView(view.outline);
    }
    // The instanced file, and the same packed, drawn as the plain one.
    for (std::size_t v = 1; v < three.views.size(); ++v) {
      const testkit::ThreeView& instanced = three.views[v];
      EXPECT_GE(instanced.instancedMeshes, 1) << instanced.file;
      EXPECT_EQ(instanced.instances, cylinders) << instanced.file;
      const double iou = testkit::intersectionOverUnion(instanced.outline, plain.outline);
      std::cout << "[ outline  ] morwenth " << c.words << (v == 1 ? " -instances" : " -instances -compress")
                << " in three.js against the plain file: IoU " << iou << "\n";
      EXPECT_GE(iou, 0.98);
    }
  }
}

// Converts with `words` and its POV-Ray twin, opens the file in three.js and
// expects POV-Ray's outline, lit about as brightly.
void expectThreeDrawsPovrays(const ScratchDir& dir, const std::string& words) {
  const testkit::TwinRender twin = testkit::convertWithTwin(dir, words);
  if (twin.glb.empty() || twin.povray.empty()) return;
  const testkit::ThreeRun three = testkit::openInThree({twin.glb}, testkit::kClientWidth, testkit::kClientHeight);
  ASSERT_EQ(three.status, 0) << three.output;
  ASSERT_EQ(three.views.size(), 1u) << three.output;
  testkit::expectInView(three.views[0].outline);
  testkit::expectLitAsPovray(three.views[0].outline, twin.povray);
  const testkit::OutlineMatch match = testkit::matchOutlines(three.views[0].outline, twin.povray);
  std::cout << "[ outline  ] morwenth " << words << ": three.js against POV-Ray (" << twin.twin
            << "): " << testkit::describe(match) << "; brightness "
            << testkit::shadingWhereBoth(three.views[0].outline, twin.povray).meanLuma << " against "
            << testkit::shadingWhereBoth(twin.povray, three.views[0].outline).meanLuma << "\n";
  testkit::expectPovraysOutline(match, false);
}

TEST(SurfacesInThree, OutlineIsPovRays) {
  MORWENTH_REQUIRE_THREE();
  MORWENTH_REQUIRE_POVRAY();
  const testkit::RunLine cases[] = {
      {"surface-ray", "gltf"},
      {"surface-raw", "gltf"},  // its triangles face downward: lost where back faces are culled
      {"surface-raw", "-cac -crc hills.map gltf -smooth metal"},
  };
  for (const testkit::RunLine& c : cases) {
    SCOPED_TRACE(c.example + ": morwenth " + c.words);
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    expectThreeDrawsPovrays(dir, c.words);
  }
}

TEST(PackedInThree, OutlineIsPovRays) {
  MORWENTH_REQUIRE_THREE();
  MORWENTH_REQUIRE_POVRAY();
  for (const testkit::RunLine& c : testkit::bundledLinesWith("gltf")) {
    const std::string words = c.words + " -compress";
    SCOPED_TRACE(c.example + ": morwenth " + words);
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    expectThreeDrawsPovrays(dir, words);
  }
}

}  // namespace
}  // namespace morwenth
