// The generator's files to glTF against the POV-Ray L-system road on the
// same inputs and words: each branch the cylinder POV-Ray draws (its ends
// where the translation's rotations and translation put them, its radius),
// each leaf its triangle, in glTF's axes; the colours the scene gives them.

#include "gltf/lsystem_gltf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "support/glb_reader.h"
#include "support/gltf_inputs.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::GlbFile;
using testkit::ScratchDir;
using testkit::Vec3;

constexpr int kSides = 16;

// Where a unit shape's ends and one point of its widest ring are.
struct ShapeMarks {
  std::size_t vertices, base, top, rim;
  bool rimHalfway;  // the rim's centre: halfway between the ends, or the base
};
// The capped cylinder: base centre, top centre; the first rim vertex.
constexpr ShapeMarks kCylinder{4 * kSides + 2, 2 * kSides, 3 * kSides + 1, 0, false};
// The ellipsoid: the poles; a vertex of the middle ring.
constexpr ShapeMarks kEllipsoid{2 + 7 * kSides, 0, 1, 2 + 3 * kSides, true};

double linear(double display) {
  return display <= 0.04045 ? display / 12.92 : std::pow((display + 0.055) / 1.055, 2.4);
}

// A colour as a key both sides can give: linear, to five decimals.
using ColourKey = std::array<long, 3>;
ColourKey keyOfDisplay(const Vec3& display) {
  return {std::lround(linear(display[0]) * 1e5), std::lround(linear(display[1]) * 1e5),
          std::lround(linear(display[2]) * 1e5)};
}
ColourKey keyOfLinear(const std::array<double, 4>& c) {
  return {std::lround(c[0] * 1e5), std::lround(c[1] * 1e5), std::lround(c[2] * 1e5)};
}

Vec3 numbers3(const std::string& text) {
  Vec3 v{};
  std::sscanf(text.c_str(), " %lf , %lf , %lf", &v[0], &v[1], &v[2]);
  return v;
}

// "colour red 0.8 green 0.49 blue 0.19" or "color red0.0666 green..." (a
// missing component is 0).
Vec3 colourOf(const std::string& text) {
  Vec3 c{};
  const char* names[3] = {"red", "green", "blue"};
  for (int k = 0; k < 3; ++k) {
    const std::size_t at = text.find(names[k]);
    if (at != std::string::npos) c[k] = std::stod(text.substr(at + std::strlen(names[k])));
  }
  return c;
}

// POV-Ray's rotate <a, b, c> of a point: about x, then y, then z.
Vec3 povRotate(Vec3 p, const Vec3& degrees) {
  const double a = degrees[0] * std::numbers::pi / 180, b = degrees[1] * std::numbers::pi / 180,
               c = degrees[2] * std::numbers::pi / 180;
  p = {p[0], p[1] * std::cos(a) - p[2] * std::sin(a), p[1] * std::sin(a) + p[2] * std::cos(a)};
  p = {p[0] * std::cos(b) + p[2] * std::sin(b), p[1], -p[0] * std::sin(b) + p[2] * std::cos(b)};
  return {p[0] * std::cos(c) - p[1] * std::sin(c), p[0] * std::sin(c) + p[1] * std::cos(c), p[2]};
}

Vec3 gltfOf(const Vec3& pov) { return {pov[0], pov[1], -pov[2]}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double lengthOf(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

void expectNear(const Vec3& a, const Vec3& b, double tolerance, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << what << " component " << k;
}

// What POV-Ray is given: branches (ends and radius in glTF's axes) and
// leaves (corners in glTF's axes, in POV-Ray's order), by colour.
struct Branch {
  Vec3 base, top;
  double radius;
};
struct Objects {
  std::map<ColourKey, std::vector<Branch>> branches;
  std::map<ColourKey, std::vector<std::array<Vec3, 3>>> leaves;
};

Objects povrayObjects(const std::string& include, const std::string& scene) {
  std::map<std::string, Vec3> declared;
  const std::regex declaration(R"(#declare (col_\d+) *= colour (.*))");
  for (const std::string& line : testkit::linesOf(scene)) {
    std::smatch m;
    if (std::regex_search(line, m, declaration)) declared[m[1].str()] = colourOf(m[2].str());
  }
  auto colourKey = [&](const std::string& line) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(R"((col_\d+))"))) return keyOfDisplay(declared.at(m[1].str()));
    return keyOfDisplay(colourOf(line));
  };
  Objects o;
  const std::vector<std::string> lines = testkit::linesOf(include);
  const std::regex cylinder(R"(cylinder \{<0, 0, 0> , < 0, +(\S+) +, 0 > , +(\S+))");
  const std::regex rotations(R"(rotate <([^>]*)> rotate <([^>]*)>)");
  const std::regex translation(R"(^           translate <([^>]*)>\}$)");
  const std::regex corners(R"(triangle \{ <([^>]*)> , <([^>]*)> , <([^>]*)>)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (std::regex_search(lines[i], m, cylinder)) {
      const double length = std::stod(m[1].str()), radius = std::stod(m[2].str());
      const ColourKey key = colourKey(lines[i + 1]);
      std::size_t r = i + 1;
      while (!std::regex_search(lines[r], m, rotations)) ++r;
      const Vec3 r1 = numbers3(m[1].str()), r2 = numbers3(m[2].str());
      EXPECT_TRUE(std::regex_search(lines[r + 1], m, translation)) << lines[r + 1];
      const Vec3 t = numbers3(m[1].str());
      const Vec3 top = plus(t, povRotate(povRotate({0, length, 0}, r1), r2));
      o.branches[key].push_back({gltfOf(t), gltfOf(top), radius});
    } else if (std::regex_search(lines[i], m, corners)) {
      const std::array<Vec3, 3> c{gltfOf(numbers3(m[1].str())), gltfOf(numbers3(m[2].str())),
                                  gltfOf(numbers3(m[3].str()))};
      const Vec3 e1 = minus(c[1], c[0]), e2 = minus(c[2], c[0]);
      const Vec3 n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      if (lengthOf(n) == 0) continue;  // no area: not in the glTF file
      o.leaves[colourKey(lines[i + 1])].push_back(c);
    }
  }
  return o;
}

// The same, as the glb holds them.
Objects glbObjects(const GlbFile& glb, const ShapeMarks& shape = kCylinder) {
  Objects o;
  const testkit::Json& leaves = glb.node("Leaves");
  for (const testkit::GlbTriangle& t : glb.triangles(leaves["mesh"].asInt()))
    o.leaves[keyOfLinear(glb.baseColour(t.material))].push_back({t.position[0], t.position[2], t.position[1]});
  for (const testkit::Json& node : glb.json["nodes"].items) {
    if (!node["name"].text.starts_with("Branches")) continue;
    const testkit::Json& primitives = glb.json["meshes"][static_cast<std::size_t>(node["mesh"].asInt())]["primitives"];
    if (node.has("extensions")) {
      const ColourKey key = keyOfLinear(glb.baseColour(primitives[0]["material"].asInt()));
      for (const testkit::GlbInstance& in : glb.instances(node)) {
        const Vec3 top = plus(in.translation, testkit::rotate(in.rotation, {0, in.scale[1], 0}));
        EXPECT_NEAR(in.scale[0], in.scale[2], 1e-7);
        o.branches[key].push_back({in.translation, top, in.scale[0]});
      }
      continue;
    }
    for (const testkit::Json& p : primitives.items) {
      const std::vector<double> v = glb.accessor(p["attributes"]["POSITION"].asInt());
      const ColourKey key = keyOfLinear(glb.baseColour(p["material"].asInt()));
      for (std::size_t c = 0; c * shape.vertices * 3 < v.size(); ++c) {
        auto vertex = [&](std::size_t k) {
          const std::size_t at = 3 * (c * shape.vertices + k);
          return Vec3{v[at], v[at + 1], v[at + 2]};
        };
        const Vec3 base = vertex(shape.base), top = vertex(shape.top);
        // The middle ring's centre lies halfway between the poles.
        const Vec3 centre =
            shape.rimHalfway ? Vec3{(base[0] + top[0]) / 2, (base[1] + top[1]) / 2, (base[2] + top[2]) / 2} : base;
        o.branches[key].push_back({base, top, lengthOf(minus(vertex(shape.rim), centre))});
      }
    }
  }
  return o;
}

void expectSameObjects(const Objects& pov, const Objects& glb) {
  ASSERT_EQ(pov.branches.size(), glb.branches.size());
  ASSERT_EQ(pov.leaves.size(), glb.leaves.size());
  for (const auto& [key, branches] : pov.branches) {
    ASSERT_EQ(glb.branches.count(key), 1u);
    const std::vector<Branch>& g = glb.branches.at(key);
    ASSERT_EQ(g.size(), branches.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
      expectNear(g[i].base, branches[i].base, 1e-5, "base of branch " + std::to_string(i));
      expectNear(g[i].top, branches[i].top, 1e-5, "top of branch " + std::to_string(i));
      EXPECT_NEAR(g[i].radius, branches[i].radius, 1e-5) << "branch " << i;
    }
  }
  for (const auto& [key, leaves] : pov.leaves) {
    ASSERT_EQ(glb.leaves.count(key), 1u);
    const auto& g = glb.leaves.at(key);
    ASSERT_EQ(g.size(), leaves.size());
    for (std::size_t i = 0; i < g.size(); ++i)
      for (std::size_t k = 0; k < 3; ++k) expectNear(g[i][k], leaves[i][k], 1e-5, "leaf " + std::to_string(i));
  }
}

struct Case {
  const char* name;
  const char* words;  // with "gltf"; the POV-Ray twin has "2" instead
  void (*make)(const ScratchDir&);
};

void bundledInclude(const ScratchDir& d) { testkit::copyExample(d, "lsystem-pov-inc"); }
void generated(const ScratchDir& d, const std::string& name) {
  for (const testkit::GltfCase& c : testkit::generatedGltfCases())
    if (c.name == name) c.make(d);
}

class LsystemTwin : public ::testing::TestWithParam<Case> {};

TEST_P(LsystemTwin, BranchesAndLeavesAreWhatPovRayDraws) {
  const Case& c = GetParam();
  for (const char* extra : {"", " -instances"}) {
    SCOPED_TRACE(std::string(c.words) + extra);
    ScratchDir gltfDir, povDir;
    c.make(gltfDir);
    c.make(povDir);
    const std::string words = c.words;
    const testkit::RunResult g = testkit::runIn(gltfDir, words + extra);
    std::string twin = words;
    twin.replace(twin.find("gltf"), 4, "2");
    const testkit::RunResult p = testkit::runIn(povDir, twin);
    ASSERT_EQ(g.status, 0) << g.err;
    ASSERT_EQ(p.status, 0) << p.err;
    const GlbFile glb = testkit::readGlb(gltfDir.read("tree.glb"));
    const Objects pov = povrayObjects(povDir.read("Nodewick.inc"), povDir.read("nodewick.pov"));
    ASSERT_FALSE(pov.branches.empty() && pov.leaves.empty());
    expectSameObjects(pov, glbObjects(glb));
    testkit::expectCameraOfScene(glb, povDir.read("nodewick.pov"));
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, LsystemTwin,
                         ::testing::Values(Case{"Bundled", "gltf", bundledInclude},
                                           Case{"BundledRadial", "-crc leaves.map gltf", bundledInclude},
                                           Case{"BundledReversed", "pov-crcr leaves.map gltf", bundledInclude},
                                           Case{"Generated", "gltf",
                                                [](const ScratchDir& d) { generated(d, "BranchesAndLeaves"); }},
                                           Case{"RadialEnds", "-crc leaves.map gltf",
                                                [](const ScratchDir& d) { generated(d, "RadialAtBothEnds"); }},
                                           Case{"RadialEndsReversed", "-crc -crcr leaves.map gltf",
                                                [](const ScratchDir& d) { generated(d, "RadialAtBothEnds"); }}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// output.pov holds the same objects as output.inc with "color" before each
// colour name: read the same way, they give the same leaves and branches
// with the same ends; POV-Ray draws output.pov's branches as its l_base
// sphere scaled, twice as wide as the cylinders.
TEST(LsystemGltf, TheObjectFileReadsAsTheIncludeFile) {
  ScratchDir inc, pov;
  testkit::copyExample(inc, "lsystem-pov-inc");
  testkit::copyExample(pov, "lsystem-pov-object");
  ASSERT_EQ(testkit::runIn(inc, "gltf").status, 0);
  const testkit::RunResult r = testkit::runIn(pov, "gltf");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  Objects cylinders = glbObjects(testkit::readGlb(inc.read("tree.glb")));
  const Objects ellipsoids = glbObjects(testkit::readGlb(pov.read("tree.glb")), kEllipsoid);
  for (auto& [key, list] : cylinders.branches) {
    for (Branch& b : list) b.radius *= 2;
  }
  // The cylinder's radius is cut to four decimals and at least 0.1; the
  // sphere is scaled as the line says.
  for (auto& [key, list] : cylinders.branches) {
    const auto& e = ellipsoids.branches.at(key);
    ASSERT_EQ(e.size(), list.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
      expectNear(e[i].base, list[i].base, 1e-5, "base");
      expectNear(e[i].top, list[i].top, 1e-5, "top");
      if (list[i].radius > 0.1 + 1e-6)
        EXPECT_NEAR(e[i].radius, list[i].radius, 2e-4);
      else
        EXPECT_LT(e[i].radius, 0.1 + 2e-4);
    }
  }
  EXPECT_EQ(ellipsoids.leaves, cylinders.leaves);
  EXPECT_NE(r.out.find("found output.pov file\nConverting info.txt (tree.vol) to tree.glb......\n(for glTF 2.0)\n"),
            std::string::npos)
      << r.out;
}

// The bundled plants as every reader draws them: each branch but the first
// grows from the top of another and each leaf hangs from the top of one, so
// nothing floats apart from the plant. Lengths and places are cut to four
// decimals, so a join may be off by a few ten-thousandths, far less than
// the thinnest branch is wide.
TEST(LsystemGltf, TheBundledPlantsHoldTogether) {
  const struct {
    const char* example;
    const char* glb;
  } plants[] = {{"lsystem-pov-inc", "tree.glb"}, {"lsystem-vivid", "bush.glb"}};
  for (const auto& plant : plants) {
    SCOPED_TRACE(plant.example);
    ScratchDir dir;
    testkit::copyExample(dir, plant.example);
    ASSERT_EQ(testkit::runIn(dir, "gltf").status, 0);
    const Objects o = glbObjects(testkit::readGlb(dir.read(plant.glb)));
    std::vector<Branch> branches;
    for (const auto& [key, list] : o.branches) branches.insert(branches.end(), list.begin(), list.end());
    auto atATop = [&](const Vec3& p, const Branch* self) {
      for (const Branch& b : branches) {
        if (&b != self && lengthOf(minus(b.top, p)) < 1e-3) return true;
      }
      return false;
    };
    std::size_t roots = 0, leaves = 0;
    for (const Branch& b : branches) roots += atATop(b.base, &b) ? 0 : 1;
    EXPECT_EQ(roots, 1u) << "branches that start at no other's top, of " << branches.size();
    for (const auto& [key, list] : o.leaves) {
      for (const std::array<Vec3, 3>& leaf : list) {
        ++leaves;
        EXPECT_TRUE(atATop(leaf[0], nullptr) || atATop(leaf[1], nullptr) || atATop(leaf[2], nullptr))
            << "leaf " << leaves << " hangs from no branch";
      }
    }
    EXPECT_GT(leaves, 0u);
  }
}

TEST(LsystemGltf, LinesTheObjectFileCannotHoldAreNamedInOneWarning) {
  ScratchDir dir;
  generated(dir, "ObjectFileWithStrangers");
  const testkit::RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "warning: output.pov: 2 lines read as neither a branch nor a leaf (lines 3, 5); left out of the glTF "
            "file\n");
  const GlbFile glb = testkit::readGlb(dir.read("tree.glb"));
  const Objects o = glbObjects(glb, kEllipsoid);
  std::size_t branches = 0, leaves = 0;
  for (const auto& [key, list] : o.branches) branches += list.size();
  for (const auto& [key, list] : o.leaves) leaves += list.size();
  EXPECT_EQ(branches, 1u);
  EXPECT_EQ(leaves, 1u);
}

TEST(LsystemGltf, FaultsOfTheIncludeFileEndTheRunAsOnThePovRayRoad) {
  const struct {
    std::vector<std::string> lines;
    std::string cause;
  } cases[] = {
      {{testkit::leafLine("0, 0, 0", "1, 0, 0", "0, 1, 0", 1),
        "triangle { <0, 0, 0>, <1, 0, 0> finish { t_leaf } pigment { col_1 } }"},
       "output.inc line 2: a triangle corner without its < or >\n"},
      {{testkit::branchLine("0.3, 1, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 16)},
       "output.inc line 1: the colour \"col_16 \" is none of col_0 to col_15\n"},
      // The first fault in the file's order, whichever pass would meet it first.
      {{testkit::leafLine("0, 0, 0", "1, 0, 0", "0, 1, 0", 1),
        "object { l_base scale <0.3, 1, 0.3> rotate <0, 0, 0> finish { t_base } pigment { col_1 } }",
        testkit::branchLine("0.3, 1, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 16),
        "triangle { <0, 0, 0>, <1, 0, 0> finish { t_leaf } pigment { col_1 } }"},
       "output.inc line 2: column below 1\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    testkit::writeLsystemInputs(dir, "output.inc", c.lines);
    const testkit::RunResult r = testkit::runIn(dir, "gltf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\n  >> File output?.* not found, exciting.... <<\n\n" + c.cause);
    EXPECT_FALSE(dir.exists("tree.glb"));
  }
}

TEST(LsystemGltf, LeavesWithoutAreaAreLeftOutWithAWarning) {
  ScratchDir dir;
  generated(dir, "BranchesAndLeaves");
  const testkit::RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "warning: output.inc: 1 leaf has no area (its corners on one line); left out of the glTF file\n");
}

// Inputs whose numbers would pass the range of a single somewhere on the
// way: the file holds only finite numbers, what cannot be drawn is left
// out and counted in one warning, what can is all there.
TEST(LsystemGltf, NothingThatIsNotFiniteReachesTheFile) {
  const std::string flatInclude =
      "warning: output.inc: 2 branches have no length, an axis of 0 or a size past a single's range and 1 leaf has "
      "no area (its corners on one line); left out of the glTF file\n";
  const struct {
    const char* name;
    const char* words;
    std::string err;
    int branches;  // drawn; below 0: a blob file
    int leaves;
    const ShapeMarks* shape;
  } cases[] = {
      {"FlatBranchesAndLeaves", "gltf", flatInclude, 1, 1, &kCylinder},
      {"FlatBranchesAndLeavesAsInstances", "gltf -instances", flatInclude, 1, 1, &kCylinder},
      {"FlatObjectFileBranches", "gltf",
       "warning: output.pov: 3 branches have no length, an axis of 0 or a size past a single's range; left out of "
       "the glTF file\n",
       1, 1, &kEllipsoid},
      {"BlobStrengths", "gltf", "", -1, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    generated(dir, c.name);
    const testkit::RunResult r = testkit::runIn(dir, c.words);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    const GlbFile glb = testkit::readGlb(dir.read("tree.glb"));
    std::size_t numbers = 0;
    for (std::size_t a = 0; a < glb.json["accessors"].size(); ++a) {
      for (const double v : glb.accessor(static_cast<int>(a))) {
        ++numbers;
        ASSERT_TRUE(std::isfinite(v)) << "accessor " << a;
      }
    }
    EXPECT_GT(numbers, 0u);
    if (c.branches < 0) {
      // Every colour file has a surface.
      EXPECT_EQ(glb.json["meshes"][0]["primitives"].size(), 3u);
      continue;
    }
    const Objects o = glbObjects(glb, *c.shape);
    std::size_t branches = 0, leaves = 0;
    for (const auto& [key, list] : o.branches) branches += list.size();
    for (const auto& [key, list] : o.leaves) leaves += list.size();
    EXPECT_EQ(branches, static_cast<std::size_t>(c.branches));
    EXPECT_EQ(leaves, static_cast<std::size_t>(c.leaves));
  }
}

// -compress: the same branches, leaves and instances, packed.
TEST(LsystemGltf, ThePackedFileDrawsThePlainFilesObjects) {
  const struct {
    const char* example;
    const char* words;
  } cases[] = {{"lsystem-pov-inc", "gltf"},
               {"lsystem-pov-inc", "gltf -instances"},
               {"lsystem-pov-object", "gltf"},
               {"lsystem-pov-object", "gltf -instances"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": " + c.words);
    testkit::expectPackedAsPlain([&](const ScratchDir& d) { testkit::copyExample(d, c.example); }, c.words, "tree.glb");
  }
}

// The branches are closed and show their front faces only, every triangle
// turned as its outward normals; a leaf, open, shows both of its faces.
TEST(LsystemGltf, BranchesShowTheirFrontFacesAndLeavesBoth) {
  for (const char* example : {"lsystem-pov-inc", "lsystem-pov-object"}) {
    for (const char* words : {"gltf", "gltf -compress"}) {
      SCOPED_TRACE(std::string(example) + ": " + words);
      ScratchDir dir;
      testkit::copyExample(dir, example);
      const testkit::RunResult run = testkit::runIn(dir, words);
      ASSERT_EQ(run.status, 0) << run.err;
      const GlbFile glb = testkit::readGlb(dir.read("tree.glb"));
      for (const char* mesh : {"Branches", "Leaves"}) {
        const bool branches = std::string(mesh) == "Branches";
        const std::vector<testkit::GlbTriangle> triangles = glb.triangles(glb.node(mesh)["mesh"].asInt());
        ASSERT_FALSE(triangles.empty()) << mesh;
        if (branches) {
          EXPECT_EQ(testkit::trianglesTurnedAgainstNormals(triangles), 0u);
        }
        for (const testkit::GlbTriangle& t : triangles) {
          const testkit::Json& m = glb.json["materials"][static_cast<std::size_t>(t.material)];
          ASSERT_EQ(m.has("doubleSided"), !branches) << mesh << ": " << m["name"].text;
        }
      }
    }
  }
}

// The far plane is twice the distance from the camera to the farthest
// corner of the box of the plain file's vertices (its accessors' bounds),
// whether the branches are written plainly, as instances or packed.
TEST(LsystemGltf, TheFarPlaneIsTheSameForEveryFormOfTheScene) {
  for (const char* example : {"lsystem-pov-inc", "lsystem-pov-object"}) {
    SCOPED_TRACE(example);
    std::vector<double> zfar;
    Vec3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL}, eye{};
    for (const char* words : {"gltf", "gltf -instances", "gltf -compress", "gltf -instances -compress"}) {
      ScratchDir dir;
      testkit::copyExample(dir, example);
      const testkit::RunResult run = testkit::runIn(dir, words);
      ASSERT_EQ(run.status, 0) << words << ": " << run.err;
      const GlbFile glb = testkit::readGlb(dir.read("tree.glb"));
      zfar.push_back(glb.json["cameras"][0]["perspective"]["zfar"].number);
      if (zfar.size() > 1) continue;
      for (const testkit::Json& mesh : glb.json["meshes"].items) {
        for (const testkit::Json& p : mesh["primitives"].items) {
          const testkit::Json& a = glb.json["accessors"][static_cast<std::size_t>(p["attributes"]["POSITION"].asInt())];
          for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], a["min"][k].number);
            high[k] = std::max(high[k], a["max"][k].number);
          }
        }
      }
      for (std::size_t k = 0; k < 3; ++k) eye[k] = glb.node("Camera")["translation"][k].number;
    }
    double farthest = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 c{corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1], corner & 4 ? high[2] : low[2]};
      farthest = std::max(farthest, lengthOf(minus(c, eye)));
    }
    EXPECT_NEAR(zfar[0], 2 * farthest, 1e-5 * farthest);
    for (std::size_t i = 1; i < zfar.size(); ++i) EXPECT_EQ(zfar[i], zfar[0]) << "form " << i;
  }
}

}  // namespace
}  // namespace morwenth
