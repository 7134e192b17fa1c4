// The glTF files opened in a real Blender, headless, and rendered from the
// file's own camera and lights: the object's outline must be the one POV-Ray
// draws from the POV-Ray scene of the same directory (the mesh scene for data
// files, nodewick.pov for the generator's files), not its mirror image, and
// lit about as brightly. Every
// bundled example's gltf command line is checked, and inputs made without the
// bundled surfaces' mirror symmetry, where a mirrored scene would show.
// ctest labels: client blender povray

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/blender_render.h"
#include "support/client_command.h"
#include "support/client_scenes.h"
#include "support/outline_mask.h"
#include "support/povray.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// Converts with `line` and its POV-Ray twin in `dir`, opens the file in
// Blender, and gives back how its outline compares with POV-Ray's.
testkit::OutlineMatch compareInBlender(const ScratchDir& dir, const std::string& line) {
  const testkit::TwinRender twin = testkit::convertWithTwin(dir, line);
  if (twin.glb.empty() || twin.povray.empty()) return {};
  const testkit::BlenderRender blender =
      testkit::blenderOutline(twin.glb, testkit::kClientWidth, testkit::kClientHeight);
  EXPECT_EQ(blender.status, 0) << blender.output;
  EXPECT_FALSE(blender.outline.empty()) << blender.output;
  if (blender.outline.empty()) return {};
  SCOPED_TRACE(blender.imported);
  testkit::expectInView(blender.outline);
  testkit::expectLitAsPovray(blender.outline, twin.povray);
  const testkit::OutlineMatch match = testkit::matchOutlines(blender.outline, twin.povray);
  std::cout << "[ outline  ] morwenth " << line << ": Blender against POV-Ray (" << twin.twin
            << "): " << testkit::describe(match) << "; brightness "
            << testkit::shadingWhereBoth(blender.outline, twin.povray).meanLuma << " against "
            << testkit::shadingWhereBoth(twin.povray, blender.outline).meanLuma << "\n";
  return match;
}

class BundledInBlender : public ::testing::TestWithParam<testkit::RunLine> {};

TEST_P(BundledInBlender, OutlineIsPovRays) {
  MORWENTH_REQUIRE_POVRAY();
  MORWENTH_REQUIRE_BLENDER();
  ScratchDir dir;
  testkit::copyExample(dir, GetParam().example);
  SCOPED_TRACE(GetParam().example + ": morwenth " + GetParam().words);
  testkit::expectPovraysOutline(compareInBlender(dir, GetParam().words), false);
}

// Blender refuses a file that requires EXT_mesh_gpu_instancing: -instances
// lines are for the readers that have it (the three.js test).
std::vector<testkit::RunLine> linesForBlender() {
  std::vector<testkit::RunLine> lines;
  for (const testkit::RunLine& line : testkit::bundledLinesWith("gltf")) {
    if (line.words.find("-instances") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledInBlender, ::testing::ValuesIn(linesForBlender()),
                         [](const auto& info) { return testkit::caseName(info.param, info.index); });

// A check over no lines would pass whatever the files hold.
TEST(BundledGltfLines, CoverSurfacesAndTheGenerator) {
  bool surface = false, generator = false;
  for (const testkit::RunLine& line : linesForBlender()) {
    (line.example.rfind("surface-", 0) == 0 ? surface : generator) = true;
  }
  EXPECT_TRUE(surface);
  EXPECT_TRUE(generator);
}

// Leaves out the triangles of a data file whose centre has negative x and y
// (the viewer's axes): the bundled hills, mirror-symmetric across y = 0,
// become an L unlike its mirror image across either axis. Triangle data has
// a triangle a line; polygon data a corner a line after its opening line.
void leaveOutAQuarter(const ScratchDir& dir, const std::string& name, bool cornerLines) {
  const std::vector<std::string> lines = testkit::linesOf(dir.read(name));
  std::vector<std::string> kept;
  const std::size_t first = cornerLines ? 1 : 0, step = cornerLines ? 3 : 1;
  for (std::size_t i = 0; i < first; ++i) kept.push_back(lines[i]);
  for (std::size_t i = first; i + step <= lines.size(); i += step) {
    std::string text;
    for (std::size_t j = i; j < i + step; ++j) text += lines[j] + " ";
    std::istringstream in(text);
    double x = 0, y = 0;
    for (int corner = 0; corner < 3; ++corner) {
      double cx = 0, cy = 0, cz = 0;
      in >> cx >> cy >> cz;
      x += cx;
      y += cy;
    }
    if (x < 0 && y < 0) continue;
    kept.insert(kept.end(), lines.begin() + static_cast<std::ptrdiff_t>(i),
                lines.begin() + static_cast<std::ptrdiff_t>(i + step));
  }
  dir.write(name, testkit::crlf(kept));
}

TEST(AsymmetricInBlender, OutlineIsPovRaysAndNotItsMirrorImage) {
  MORWENTH_REQUIRE_POVRAY();
  MORWENTH_REQUIRE_BLENDER();
  struct Case {
    const char* name;
    const char* example;
    std::function<void(const ScratchDir&)> make;
  } cases[] = {
      {"triangle data, a quarter of its triangles left out", "surface-raw",
       [](const ScratchDir& dir) { leaveOutAQuarter(dir, "hills.raw", false); }},
      {"polygon data, a quarter of its triangles left out", "surface-ray",
       [](const ScratchDir& dir) { leaveOutAQuarter(dir, "hills.ray", true); }},
      // A trunk and one branch leaning to one side, turned about the trunk,
      // with a leaf beside its end: each rotation's sense shows.
      {"a trunk, one branch and a leaf", "lsystem-pov-inc",
       [](const ScratchDir& dir) {
         dir.write("output.inc",
                   testkit::crlf({
                       "object { l_base scale <0.3, 2, 0.3> rotate <0, 0, 0> rotate <0, 0, 0> translate <0, 0, 0> "
                       "finish { t_base } pigment { col_1 } }",
                       "object { l_base scale <0.2, 1.6, 0.2> rotate <0, 0, 50> rotate <0, 30, 0> translate <0, 3, 0> "
                       "finish { t_base } pigment { col_1 } }",
                       "triangle { <-2.1, 4.1, 1.2>, <-2.9, 5.6, 1.6>, <-1.6, 5.4, 1.9> finish { t_leaf } "
                       "pigment { col_4 } }",
                   }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    testkit::copyExample(dir, c.example);
    c.make(dir);
    const testkit::OutlineMatch match = compareInBlender(dir, "gltf");
    // The input is of use only where POV-Ray's picture is unlike its mirror.
    EXPECT_LT(match.referenceSymmetry, 0.8) << testkit::describe(match);
    testkit::expectPovraysOutline(match, true);
  }
}

// The lines of `text` from the one that starts, after blanks, with the
// documents' Blender command to the one that closes its quote: what a user
// selects and pastes. Empty when no line starts so.
std::string documentedBlenderCommand(const std::string& text) {
  const std::string start = "blender --python-expr '";
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string command;
  for (std::size_t i = 0; i < lines.size() && command.empty(); ++i) {
    const std::size_t at = lines[i].find_first_not_of(' ');
    if (at == std::string::npos || lines[i].compare(at, start.size(), start) != 0) continue;
    for (std::size_t j = i; j < lines.size(); ++j) {
      command += lines[j] + "\n";
      if (std::count(command.begin(), command.end(), '\'') % 2 == 0) break;
    }
  }
  return command;
}

// What the opened scene holds, said by Blender after the command the README and the manual page give
// has run: the objects, the scene camera, the picture, the world, the 3-D
// view and whether the splash screen is still to come.
constexpr const char* kSceneState = R"(import bpy
s = bpy.context.scene
view = next(a for a in bpy.context.screen.areas if a.type == "VIEW_3D").spaces.active
print("state: objects %s; scene camera %s; picture %dx%d, %s; world %s, nodes %s; view %s, %s; splash %s" % (
    " ".join(sorted(o.type for o in s.objects)), s.camera.type if s.camera else None,
    s.render.resolution_x, s.render.resolution_y, s.view_settings.view_transform,
    tuple(s.world.color), s.world.use_nodes, view.region_3d.view_perspective, view.shading.type,
    bpy.context.preferences.view.show_splash))
)";

// The command the manual page and the README give for opening a file in
// Blender, pasted into a shell as a user copies it (the page as man shows
// it 80 columns wide, its indent kept): it must run as it stands, leave the
// file's objects alone in the scene, look through the file's camera on the
// black world of the README's pictures, and keep the splash screen away.
// Headless, so the same command runs with -b and a factory start added.
TEST(DocumentedBlenderLine, OpensTheFileAsItsCameraSeesIt) {
  MORWENTH_REQUIRE_BLENDER();
  const std::string man = testkit::firstExecutable({"/usr/bin/man"});
  if (man.empty()) GTEST_SKIP() << "man is not installed (apt-get install man-db); the manual page is not shown";
  const std::filesystem::path source(MORWENTH_SOURCE_DIR);
  ScratchDir page;
  const testkit::CommandResult shown = testkit::runCommand(
      {"/usr/bin/env", "LANG=C.UTF-8", "MANWIDTH=80", man, "-l", (source / "docs" / "morwenth.1").string()},
      page.path());
  ASSERT_EQ(shown.status, 0) << shown.output;
  std::ifstream readmeFile(source / "README.md");
  std::ostringstream readme;
  readme << readmeFile.rdbuf();
  const struct {
    const char* where;
    std::string text;
  } documents[] = {{"the manual page as man shows it", shown.output}, {"README.md", readme.str()}};
  for (const auto& document : documents) {
    SCOPED_TRACE(document.where);
    const std::string command = documentedBlenderCommand(document.text);
    ASSERT_FALSE(command.empty()) << "no line starts with the Blender command";
    EXPECT_EQ(std::count(command.begin(), command.end(), '\n'), 1) << "more than one line to paste:\n" << command;
    ScratchDir dir;
    testkit::copyExample(dir, "surface-ray");
    ASSERT_EQ(testkit::runIn(dir, "hills.map gltf").status, 0);
    dir.write("state.py", kSceneState);
    dir.write("paste.sh", "blender() { " + testkit::findBlender() +
                              " -b --factory-startup --python-exit-code 3 \"$@\" --python state.py; }\n" + command);
    const testkit::CommandResult run = testkit::runCommand({"/bin/bash", "paste.sh"}, dir.path());
    ASSERT_EQ(run.status, 0) << command << run.output;
    const std::size_t at = run.output.find("state: ");
    ASSERT_NE(at, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(at, run.output.find('\n', at) - at),
              "state: objects CAMERA LIGHT LIGHT MESH; scene camera CAMERA; picture 1280x960, Standard; world (0.0, "
              "0.0, 0.0), nodes False; view CAMERA, RENDERED; splash False")
        << run.output;
  }
}

}  // namespace
}  // namespace morwenth
