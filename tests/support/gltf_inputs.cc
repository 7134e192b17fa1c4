#include "support/gltf_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <regex>
#include <set>

namespace morwenth::testkit {

// Runs from `1 254 128` to `255 0 128`. No two lines are equal, so choosing a neighbouring entry
// gives a different colour.
std::string gradedMap() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 255; ++i) lines.push_back(std::to_string(i) + " " + std::to_string(255 - i) + " 128");
  return crlf(lines);
}

// dataName is both the file written and, with a closing bracket, the two info.txt fields, so these
// name the data beside them. hills.map is written whether or not a case's words ask for it.
void writeSurfaceInputs(const ScratchDir& dir, const std::string& dataName, const std::string& data) {
  InfoFixture info;
  info.dataField = dataName + ")";
  info.nameField = dataName + ")";
  dir.write("info.txt", infoText(info));
  dir.write(dataName, data);
  dir.write("hills.map", gradedMap());
}

// info.txt names tree.vol, which is not written here; the shapes go to fileName, output.inc or
// output.pov in the cases below.
void writeLsystemInputs(const ScratchDir& dir, const std::string& fileName, const std::vector<std::string>& lines) {
  InfoFixture info;
  info.dataField = "tree.vol)";
  info.nameField = "tree.vol)";
  dir.write("info.txt", infoText(info));
  dir.write(fileName, crlf(lines));
  dir.write("leaves.map", gradedMap());
}

// The place in `files` becomes the number in the name, so files[0] is output0.inc. An empty inner
// list still gets its file and keeps the later numbers in place.
void writeBlobInputs(const ScratchDir& dir, const std::vector<std::vector<std::string>>& files) {
  InfoFixture info;
  info.dataField = "tree.vol)";
  info.nameField = "tree.vol)";
  dir.write("info.txt", infoText(info));
  for (std::size_t i = 0; i < files.size(); ++i) dir.write("output" + std::to_string(i) + ".inc", crlf(files[i]));
}

// Trims std::to_string's six decimals: 0.3 goes from `0.300000` to `0.3`, and 10 from `10.000000`
// to `10.` and then `10`. The point stops the loop before it reaches the zeros of the whole part.
std::string blobLine(double x, double y, double z, double radius, double strength) {
  const auto n = [](double v) {
    std::string t = std::to_string(v);
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
  };
  return "sphere { <" + n(x) + ", " + n(y) + ", " + n(z) + ">, " + n(radius) + ", " + n(strength) + " }";
}

// The vectors come as text, so a case fixes the exact digits in the file. POV-Ray applies
// transforms from left to right: scale, both turns, then the move.
std::string branchLine(const std::string& scale, const std::string& rotate1, const std::string& rotate2,
                       const std::string& translate, int colour) {
  return "object { l_base scale <" + scale + "> rotate <" + rotate1 + "> rotate <" + rotate2 + "> translate <" +
         translate + "> finish { t_base } pigment { col_" + std::to_string(colour) + " } }";
}

std::string leafLine(const std::string& a, const std::string& b, const std::string& c, int colour) {
  return "triangle { <" + a + ">, <" + b + ">, <" + c + "> finish { t_leaf } pigment { col_" + std::to_string(colour) +
         " } }";
}

namespace {

// Triangle data: a plain triangle low down, one whose corners the cuts make
// one point, one on a line, one high up.
void degenerateTriangles(const ScratchDir& dir) {
  writeSurfaceInputs(
      dir, "hills.raw",
      crlf({"0 0 -1 1 0 -1 0 1 -1", "0.00001 0 0 0.00002 0 0 0.00003 0 0", "0 0 0 1 1 1 2 2 2", "0 0 8 1 0 8 0 -1 8"}));
}

// Polygon data whose heights span the map from its first entry to its last.
void polygonHeights(const ScratchDir& dir) {
  // The first three corners all have height -1 and the last three 9, so each face lies wholly at
  // one end of the range.
  writeSurfaceInputs(dir, "hills.ray",
                     crlf({"surface {", "-2 -2 -1 ", "2 -2 -1 ", "2 2 -1 ", "-2 -2 9 ", "2 2 9 ", "-2 2 9 "}));
}

void branchesAndLeaves(const ScratchDir& dir) {
  // The second branch has both turns and an offset, unlike the first. The last leaf's corners lie
  // on one line, so it has no area.
  writeLsystemInputs(dir, "output.inc",
                     {branchLine("0.3, 1.4667, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 1),
                      branchLine("0.21, 1.1, 0.21", "10, 20, 30", "0, 35, 0", "-0.825, 3.6289, 0.5", 2),
                      leafLine("-1.2763, 5.2488, 1.0819", "-1.1772, 5.5702, 1.4519", "-1.1782, 5.5777, 1.1505", 4),
                      leafLine("0, 0, 0", "1, 1, 1", "2, 2, 2", 4)});
}

// Radial colouring from the map's first entry (at the centre, low) to its
// last (far out).
void radialEnds(const ScratchDir& dir) {
  writeLsystemInputs(
      dir, "output.inc",
      {leafLine("0, -1, 0", "0.001, -1, 0", "0, -1, 0.001", 1),
       branchLine("1, 9, 1", "0, 0, 0", "0, 0, 0", "3, 0, 3", 1), leafLine("2, 9, 3", "2.5, 9, 3", "2, 9.5, 3", 1)});
}

void objectFileWithStrangers(const ScratchDir& dir) {
  writeLsystemInputs(
      dir, "output.pov",
      {branchLine("0.3, 1.4667, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 3), "// a comment",
       "object { l_base scale <0.3> }", "", branchLine("0.2, 1, 0.2", "0, 0, 45", "0, 0, 0", "0, 2, 0", 99),
       leafLine("0, 2, 0", "1, 2, 0", "0, 3, 0", 5)});
}

// A colour for each shape: one component, two whose radii just touch, two
// that overlap, a long bent chain, strengths and radii mixed (one taking
// away), an empty file, one too weak for a surface, the last colour one
// component again.
void blobShapes(const ScratchDir& dir) {
  std::vector<std::string> chain;
  // Neighbours are 0.2 apart in x, 0.1 in z and at most 0.15 in y, so under 0.27 in all. That is
  // less than one radius of 0.3, and each overlaps the next.
  for (int i = 0; i < 60; ++i) chain.push_back(blobLine(0.2 * i, 0.5 * std::sin(0.3 * i), 0.1 * i, 0.3, 1));
  // The pair that touches has its centres 0.6 apart, the sum of two radii of 0.3. The empty list
  // holds the place of output5.inc; without it the two after it would move down a colour.
  writeBlobInputs(dir, {{blobLine(0.1, -0.2, 0.05, 0.3, 1)},
                        {blobLine(0, 1, 0, 0.3, 1), blobLine(0.6, 1, 0, 0.3, 1)},
                        {blobLine(0, 2, 0, 0.3, 1), blobLine(0.2, 2.1, 0, 0.3, 1)},
                        chain,
                        {blobLine(0, 3, 0, 0.51, 1), blobLine(0.4, 3, 0, 0.15, 3), blobLine(0, 3.5, 0, 0.3, 0.7),
                         blobLine(0, 3.2, 0, 0.2, -1), blobLine(1.5, 3, 0, 0.45, 2)},
                        {},
                        {blobLine(0, 4, 0, 0.3, 0.4)},
                        {blobLine(0, 5, 0, 0.15, 1)}});
}

// Branches and leaves with nothing a glTF file can hold, beside one of
// each that draws: a branch of length 0, one reaching past the range of a
// single, a leaf shrunk to a point.
void flatBranchesAndLeaves(const ScratchDir& dir) {
  writeLsystemInputs(dir, "output.inc",
                     {branchLine("0.3, 0, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 1),
                      branchLine("0.3, 1.4667, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 1),
                      branchLine("1, 2e38, 1", "0, 0, 0", "0, 0, 0", "0, 3e38, 0", 2),
                      leafLine("1, 2, 3", "1, 2, 3", "1, 2, 3", 4), leafLine("0, 0, 0", "1, 0, 0", "0, 1, 0", 4)});
}

// output.pov's branches with an axis of 0, each in turn, beside one that
// draws.
void flatObjectFileBranches(const ScratchDir& dir) {
  writeLsystemInputs(
      dir, "output.pov",
      {branchLine("0, 1, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 3),
       branchLine("0.3, 0, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 3),
       branchLine("0.3, 1, 0", "0, 0, 0", "0, 0, 0", "0, 0, 0", 3),
       branchLine("0.3, 1, 0.3", "0, 0, 45", "0, 0, 0", "0, 2, 0", 3), leafLine("0, 2, 0", "1, 2, 0", "0, 3, 0", 5)});
}

// Strengths from the one where four times it passes the range of a single
// to the largest a single holds, alone and taking away from each other.
void blobStrengths(const ScratchDir& dir) {
  // A single ends at about 3.403e38. Four times 1e38 is 4e38, past that, while four times 8.5e37
  // is 3.4e38, just inside. blobLine writes such strengths in full digits, without an exponent.
  writeBlobInputs(dir, {{blobLine(0, 0, 0, 1, 1e38)},
                        {blobLine(0, 3, 0, 1, 3.4e38), blobLine(0.5, 3, 0, 1, -3.4e38)},
                        {blobLine(0, 6, 0, 1, 8.5e37), blobLine(0.5, 6, 0, 0.5, 1)}});
}

// Only output0.inc, so every other colour is missing.
void blobAlone(const ScratchDir& dir) { writeBlobInputs(dir, {{blobLine(0, 0, 0, 0.3, 1)}}); }

}  // namespace

const std::vector<GltfCase>& generatedGltfCases() {
  static const std::vector<GltfCase> cases = {
      {"DegenerateTriangles", "hills.map gltf", degenerateTriangles},
      {"DegenerateTrianglesSmooth", "gltf -smooth", degenerateTriangles},
      {"MapAtBothEnds", "hills.map gltf metal", polygonHeights},
      {"BranchesAndLeaves", "gltf", branchesAndLeaves},
      {"BranchesAndLeavesAsInstances", "gltf -instances", branchesAndLeaves},
      {"RadialAtBothEnds", "-crc leaves.map gltf", radialEnds},
      {"RadialReversed", "pov-crcr leaves.map gltf -instances", radialEnds},
      {"ObjectFileWithStrangers", "gltf", objectFileWithStrangers},
      {"BlobShapes", "gltf", blobShapes},
      {"BlobShapesCoarse", "gltf -detail 3", blobShapes},
      {"BlobAlone", "gltf", blobAlone},
      {"FlatBranchesAndLeaves", "gltf", flatBranchesAndLeaves},
      {"FlatBranchesAndLeavesAsInstances", "gltf -instances", flatBranchesAndLeaves},
      {"FlatObjectFileBranches", "gltf", flatObjectFileBranches},
      {"BlobStrengths", "gltf", blobStrengths},
  };
  return cases;
}

namespace {

// A blank in the format matches any run of white space, even none, so `<0,1,2>` and `< 0 , 1 , 2
// >` both parse. Numbers that cannot be read stay 0.
Vec3 vectorIn(const std::string& text) {
  Vec3 v{};
  std::sscanf(text.c_str(), " < %lf , %lf , %lf >", &v[0], &v[1], &v[2]);
  return v;
}
// Flipping z leads from glTF's right-handed axes to POV-Ray's left-handed ones, and equally back.
Vec3 povOf(const Vec3& p) { return {p[0], p[1], -p[2]}; }
double dotOf(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void expectCameraOfScene(const GlbFile& glb, const std::string& povScene) {
  const std::regex location(R"(location  (<[^>]*>))"), lookAt(R"(look_at   (<[^>]*>))"), sky(R"(sky       (<[^>]*>))"),
      direction(R"(direction <0.0 , 0.0 , ?([-\d.]+) ?>)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(povScene, m, location));
  const Vec3 eye = vectorIn(m[1].str());
  ASSERT_TRUE(std::regex_search(povScene, m, lookAt));
  const Vec3 at = vectorIn(m[1].str());
  ASSERT_TRUE(std::regex_search(povScene, m, sky));
  const Vec3 up = vectorIn(m[1].str());
  ASSERT_TRUE(std::regex_search(povScene, m, direction));
  const double d = std::stod(m[1].str());

  const Json& node = glb.node("Camera");
  const Vec3 position =
      povOf({node["translation"][0].number, node["translation"][1].number, node["translation"][2].number});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(position[k], eye[k], 1e-6) << "eye";
  const std::array<double, 4> q{node["rotation"][0].number, node["rotation"][1].number, node["rotation"][2].number,
                                node["rotation"][3].number};
  const Vec3 view = povOf(rotate(q, {0, 0, -1}));
  const Vec3 toAt{at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  const double n = std::sqrt(dotOf(toAt, toAt));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(view[k], toAt[k] / n, 1e-6) << "view";
  // The picture's up leans to the sky, square to the view; its right is
  // POV-Ray's right (sky x view in POV-Ray's left-handed axes).
  const Vec3 pictureUp = povOf(rotate(q, {0, 1, 0}));
  EXPECT_NEAR(dotOf(pictureUp, view), 0, 1e-6);
  EXPECT_GT(dotOf(pictureUp, up), 0);
  const Vec3 right = povOf(rotate(q, {1, 0, 0}));
  const Vec3 povRight{up[1] * view[2] - up[2] * view[1], up[2] * view[0] - up[0] * view[2],
                      up[0] * view[1] - up[1] * view[0]};
  EXPECT_GT(dotOf(right, povRight), 0) << "mirrored";
  const Json& camera = glb.json["cameras"][0]["perspective"];
  EXPECT_NEAR(camera["yfov"].number, 2 * std::atan(0.5 / d), 1e-6);
  EXPECT_NEAR(camera["aspectRatio"].number, 4.0 / 3.0, 1e-6);
}

void expectPackedAsPlain(const std::function<void(const ScratchDir&)>& make, const std::string& words,
                         const std::string& glbName) {
  ScratchDir plainDir, packedDir;
  make(plainDir);
  make(packedDir);
  const RunResult plainRun = runIn(plainDir, words);
  const RunResult packedRun = runIn(packedDir, words + " -compress");
  ASSERT_EQ(plainRun.status, 0) << plainRun.err;
  ASSERT_EQ(packedRun.status, 0) << packedRun.err;
  EXPECT_EQ(packedRun.out, plainRun.out);
  EXPECT_EQ(packedRun.err, plainRun.err);
  const GlbFile plain = readGlb(plainDir.read(glbName)), packed = readGlb(packedDir.read(glbName));
  std::vector<std::string> required;
  for (const Json& e : packed.json["extensionsRequired"].items) required.push_back(e.text);
  EXPECT_NE(std::find(required.begin(), required.end(), "KHR_mesh_quantization"), required.end());
  EXPECT_NE(std::find(required.begin(), required.end(), "EXT_meshopt_compression"), required.end());
  if (!plain.json.has("meshes")) {
    EXPECT_FALSE(packed.json.has("meshes"));
    return;
  }
  ASSERT_EQ(packed.json["meshes"].size(), plain.json["meshes"].size());
  std::set<int> instanced;
  for (const Json& n : plain.json["nodes"].items) {
    if (n.has("extensions") && n["extensions"].has("EXT_mesh_gpu_instancing")) instanced.insert(n["mesh"].asInt());
  }
  for (std::size_t m = 0; m < plain.json["meshes"].size(); ++m) {
    if (instanced.count(static_cast<int>(m)) > 0) continue;  // placed by its instances below
    double step = 0;
    for (const Json& n : packed.json["nodes"].items) {
      if (n.has("mesh") && n["mesh"].asInt() == static_cast<int>(m) && n.has("scale")) step = n["scale"][0].number;
    }
    const std::vector<GlbTriangle> a = plain.triangles(static_cast<int>(m)), b = packed.triangles(static_cast<int>(m));
    EXPECT_EQ(unmatchedTriangles(a, b, step / 2 + 1e-6, 0.02), 0u)
        << "mesh " << plain.json["meshes"][m]["name"].text << ", " << a.size() << " triangles, step " << step;
  }
  expectInstancesAsPlain(plain, packed);
}

namespace {

// The triangles of a shape drawn by one instance, as a reader places them.
std::vector<GlbTriangle> placed(const std::vector<GlbTriangle>& shape, const GlbInstance& in) {
  std::vector<GlbTriangle> out = shape;
  for (GlbTriangle& t : out) {
    for (std::size_t c = 0; c < 3; ++c) {
      Vec3 p = t.position[c], n = t.normal[c];
      for (std::size_t k = 0; k < 3; ++k) {
        p[k] *= in.scale[k];
        n[k] /= in.scale[k];
      }
      p = rotate(in.rotation, p);
      n = rotate(in.rotation, n);
      const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (std::size_t k = 0; k < 3; ++k) {
        t.position[c][k] = p[k] + in.translation[k];
        t.normal[c][k] = n[k] / l;
      }
    }
  }
  return out;
}

// The angle (radians) between two rotations, their quaternions made unit
// (a normalized 16-bit one is only about unit).
double turnBetween(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  auto dot = [](const std::array<double, 4>& p, const std::array<double, 4>& q) {
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2] + p[3] * q[3];
  };
  const double cosine = std::fabs(dot(a, b)) / std::sqrt(dot(a, a) * dot(b, b));
  // The half angle from its sine, which stays exact near no turn at all.
  return 2 * std::asin(std::min(1.0, std::sqrt(std::max(0.0, 1 - cosine * cosine))));
}

}  // namespace

void expectInstancesAsPlain(const GlbFile& plain, const GlbFile& packed) {
  // Half a step of the 14-bit grid over the box of every corner the
  // instances draw, as a packed mesh's corners keep.
  std::vector<std::pair<std::vector<GlbInstance>, std::vector<GlbInstance>>> lists;
  std::vector<std::pair<std::vector<GlbTriangle>, std::vector<GlbTriangle>>> shapes;
  Vec3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const Json& n : plain.json["nodes"].items) {
    if (!n.has("extensions") || !n["extensions"].has("EXT_mesh_gpu_instancing")) continue;
    lists.emplace_back(plain.instances(n), packed.instances(packed.node(n["name"].text)));
    shapes.emplace_back(plain.triangles(n["mesh"].asInt()),
                        packed.triangles(packed.node(n["name"].text)["mesh"].asInt()));
    for (const GlbInstance& in : lists.back().first) {
      for (const GlbTriangle& t : placed(shapes.back().first, in)) {
        for (const Vec3& p : t.position) {
          for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[k]);
            high[k] = std::max(high[k], p[k]);
          }
        }
      }
    }
  }
  if (lists.empty()) return;
  const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  const double tolerance = extent / 16383 / 2;
  // The QUATERNION filter's 12 bits turn a branch by at most this much.
  constexpr double kMostTurn = 0.05 * 3.14159265358979 / 180;
  double translationGap = 0, scaleGap = 0, turn = 0;
  for (std::size_t l = 0; l < lists.size(); ++l) {
    const auto& [a, b] = lists[l];
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // A packed file's shape may be normalized over a power of two, which
      // its instances' scales take.
      const double unit = std::exp2(std::round(std::log2(b[i].scale[1] / a[i].scale[1])));
      for (std::size_t k = 0; k < 3; ++k) {
        translationGap = std::max(translationGap, std::fabs(a[i].translation[k] - b[i].translation[k]));
        scaleGap = std::max(scaleGap, std::fabs(a[i].scale[k] - b[i].scale[k] / unit) * unit);
      }
      const double t = turnBetween(a[i].rotation, b[i].rotation);
      turn = std::max(turn, t);
      EXPECT_LE(t, kMostTurn) << "instance " << i;
      // Every corner within the tolerance, and what the turn moves it.
      double size = 0;
      for (double s : b[i].scale) size += s * s;
      const std::vector<GlbTriangle> pa = placed(shapes[l].first, a[i]), pb = placed(shapes[l].second, b[i]);
      EXPECT_EQ(unmatchedTriangles(pa, pb, tolerance + kMostTurn * std::sqrt(size) + 1e-6, 0.03), 0u)
          << "instance " << i << " of list " << l;
    }
  }
  EXPECT_LE(translationGap, tolerance / 2 + 1e-7);
  EXPECT_LE(translationGap + std::sqrt(3.0) * scaleGap, tolerance + 1e-7);
  std::cout << "[ packed   ] instances: translations within " << translationGap << ", scales within " << scaleGap
            << " (a corner within " << translationGap + std::sqrt(3.0) * scaleGap << " of " << tolerance
            << "), turned at most " << turn * 180 / 3.14159265358979 << " degrees\n";
}

}  // namespace morwenth::testkit
