// The data-file road to glTF against the data file and the POV-Ray mesh
// road on the same inputs and words: the data's own corners, as singles
// and not cut as the mesh's are, in glTF's axes with the corner order
// turned over; the mesh's triangles left out alike and its colours, turned
// linear; the smooth normals of those corners; the camera of the mesh
// scene.

#include "gltf/surface_gltf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run/run.h"
#include "support/glb_reader.h"
#include "support/gltf_inputs.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::GlbFile;
using testkit::ScratchDir;
using testkit::Vec3;

double linear(double display) {
  return display <= 0.04045 ? display / 12.92 : std::pow((display + 0.055) / 1.055, 2.4);
}

// A triangle of the POV-Ray mesh: corners and normals (POV-Ray's axes) and
// the texture it names.
struct MeshTriangle {
  std::array<Vec3, 3> corner, normal;
  std::string texture;
};

Vec3 vectorOf(const std::string& text) {
  Vec3 v{};
  std::sscanf(text.c_str(), " < %lf , %lf , %lf >", &v[0], &v[1], &v[2]);
  return v;
}

std::vector<MeshTriangle> meshTriangles(const std::string& include) {
  std::vector<MeshTriangle> out;
  const std::regex point(R"(<[^<>]*>)");
  const std::regex texture(R"(texture \{ (\w+) \})");
  std::string lastTexture = "Surface_texture";
  for (const std::string& line : testkit::linesOf(include)) {
    if (!line.starts_with(" triangle") && !line.starts_with(" smooth_triangle")) continue;
    MeshTriangle t;
    std::vector<Vec3> points;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), point); it != std::sregex_iterator(); ++it)
      points.push_back(vectorOf(it->str()));
    const bool smooth = points.size() == 6;
    for (std::size_t k = 0; k < 3; ++k) {
      t.corner[k] = points[smooth ? 2 * k : k];
      if (smooth) t.normal[k] = points[2 * k + 1];
    }
    std::smatch m;
    t.texture = std::regex_search(line, m, texture) ? m[1].str() : lastTexture;
    out.push_back(t);
  }
  return out;
}

// The colour each texture of the mesh scene declares ("Surface_texture" is
// plum), as display values.
std::map<std::string, Vec3> declaredColours(const std::string& scene) {
  std::map<std::string, Vec3> colours;
  const std::regex declared(
      R"(#declare (\w+) = texture \{ pigment \{ color red ?([-\d.]+) green ?([-\d.]+) blue ?([-\d.]+) ?\})");
  for (const std::string& line : testkit::linesOf(scene)) {
    std::smatch m;
    if (std::regex_search(line, m, declared))
      colours[m[1].str()] = {std::stod(m[2].str()), std::stod(m[3].str()), std::stod(m[4].str())};
  }
  if (scene.find("color Plum") != std::string::npos) colours["Surface_texture"] = {0.917647, 0.678431, 0.917647};
  return colours;
}

Vec3 povFromGltf(const Vec3& p) { return {p[0], p[1], -p[2]}; }
// The data's axes (z up) are POV-Ray's with y and z swapped.
Vec3 povFromData(const Vec3& p) { return {p[0], p[2], p[1]}; }

// A data file's triangles with area, each number the single nearest its
// text, as the data's readers take it: polygon data (three vertex lines a
// triangle, after "surface {") turned as its vertex lines are (x, -y,
// z + 1), triangle data (nine numbers a line) as it stands; in the data's
// axes. Only the plain lines the fixtures and examples hold.
std::vector<std::array<Vec3, 3>> dataTriangles(const std::string& name, const std::string& text) {
  const bool polygons = name.ends_with(".ray");
  std::vector<Vec3> corners;
  for (const std::string& line : testkit::linesOf(text)) {
    const char* at = line.c_str();
    std::vector<double> numbers;
    for (char* end = nullptr;; at = end) {
      const double v = std::strtod(at, &end);
      if (end == at) break;
      numbers.push_back(v);
    }
    if (numbers.size() != (polygons ? 3u : 9u)) continue;
    for (std::size_t i = 0; i < numbers.size(); i += 3) {
      const double x = numbers[i], y = numbers[i + 1], z = numbers[i + 2];
      corners.push_back(polygons ? Vec3{static_cast<float>(x), static_cast<float>(-y), static_cast<float>(z + 1)}
                                 : Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    }
  }
  std::vector<std::array<Vec3, 3>> out;
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    const std::array<Vec3, 3> t{corners[i], corners[i + 1], corners[i + 2]};
    const Vec3 a{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    const Vec3 b{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    const Vec3 n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    if (n[0] != 0 || n[1] != 0 || n[2] != 0) out.push_back(t);
  }
  return out;
}

// The smooth normals of data triangles, each corner's in order: the mean of
// the unit normals of the triangles whose corner there is the same singles
// (a zero of either sign one), made unit; a corner of one triangle keeps
// the triangle's own.
std::vector<std::array<Vec3, 3>> smoothNormals(const std::vector<std::array<Vec3, 3>>& triangles) {
  const auto keyOf = [](const Vec3& p) { return Vec3{p[0] + 0.0, p[1] + 0.0, p[2] + 0.0}; };
  std::map<Vec3, std::pair<Vec3, int>> sums;
  std::vector<Vec3> own;
  for (const std::array<Vec3, 3>& t : triangles) {
    const Vec3 a{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    const Vec3 b{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    // Turned round, as the corners' order of the data files faces down.
    Vec3 n{-(a[1] * b[2] - a[2] * b[1]), -(a[2] * b[0] - a[0] * b[2]), -(a[0] * b[1] - a[1] * b[0])};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& c : n) c /= length;
    own.push_back(n);
    for (const Vec3& corner : t) {
      auto& [sum, count] = sums[keyOf(corner)];
      for (int k = 0; k < 3; ++k) sum[k] += n[k];
      ++count;
    }
  }
  std::vector<std::array<Vec3, 3>> out;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    std::array<Vec3, 3> normals;
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& [sum, count] = sums.at(keyOf(triangles[i][k]));
      const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
      normals[k] = count < 2 || length == 0 ? own[i] : Vec3{sum[0] / length, sum[1] / length, sum[2] / length};
    }
    out.push_back(normals);
  }
  return out;
}

void expectNear(const Vec3& a, const Vec3& b, double tolerance, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << what << " component " << k;
}

Vec3 crossOf(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dotOf(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Twin {
  GlbFile glb;
  std::vector<std::array<Vec3, 3>> data;  // the data file's triangles with area, as read
  std::vector<MeshTriangle> mesh;
  std::map<std::string, Vec3> colours;
  std::string scene;
};

// Runs the words with gltf, then with "2 -mesh", each on a fresh copy.
template <class Make>
Twin runTwin(Make make, const std::string& words, const std::string& base) {
  Twin twin;
  ScratchDir gltfDir, meshDir;
  make(gltfDir);
  make(meshDir);
  const testkit::RunResult g = testkit::runIn(gltfDir, words + " gltf");
  const testkit::RunResult m = testkit::runIn(meshDir, words + " 2 -mesh");
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_EQ(m.status, 0) << m.err;
  EXPECT_EQ(g.err, m.err) << "the same warnings on both roads";
  twin.glb = testkit::readGlb(gltfDir.read(base + ".glb"));
  for (const char* kind : {".ray", ".raw"}) {
    if (gltfDir.exists(base + kind)) twin.data = dataTriangles(base + kind, gltfDir.read(base + kind));
  }
  twin.mesh = meshTriangles(meshDir.read(base + ".inc"));
  twin.scene = meshDir.read(base + ".pov");
  twin.colours = declaredColours(twin.scene);
  return twin;
}

// Whether the primitive is welded: no vertex twice, or, written without
// indices, so few corners the same that the indices would cost more than
// the vertices they save (the data here fits one part of the weld).
bool welded(const GlbFile& f, const testkit::Json& primitive) {
  const std::size_t repeated = testkit::repeatedVertices(f, primitive);
  if (primitive.has("indices")) return repeated == 0;
  const testkit::Json& position =
      f.json["accessors"][static_cast<std::size_t>(primitive["attributes"]["POSITION"].asInt())];
  const auto vertexBytes = static_cast<std::size_t>(
      f.json["bufferViews"][static_cast<std::size_t>(position["bufferView"].asInt())]["byteStride"].number);
  const auto corners = static_cast<std::size_t>(position["count"].number);
  const std::size_t indexBytes = corners - repeated <= 65535 ? 2 : 4;
  return repeated * vertexBytes < corners * indexBytes;
}

// Every triangle of the mesh, in the mesh's order, is the glb's, drawn by
// one primitive, its corners exactly the data's singles (the mesh's the
// same cut, at most a step of the fourth decimal below); each colour is its
// texture's: the plain colour turned linear, or the map's colour as the
// palette pixel (8 bits) under a base colour of white. The smooth normals
// are those of the data's corners, cut to five decimals. The vertices are
// welded (or the corners unindexed where that is smaller).
void expectSameTriangles(const Twin& t, bool smooth) {
  std::vector<testkit::GlbTriangle> g;
  if (t.glb.json.has("meshes")) {
    const testkit::Json& mesh = t.glb.json["meshes"][static_cast<std::size_t>(t.glb.node("Surface")["mesh"].asInt())];
    ASSERT_EQ(mesh["primitives"].size(), 1u) << "one draw call";
    EXPECT_TRUE(welded(t.glb, mesh["primitives"][0]));
    EXPECT_EQ(mesh["primitives"][0]["attributes"].has("NORMAL"), smooth) << "normals only where they are smooth";
    g = t.glb.triangles(t.glb.node("Surface")["mesh"].asInt());
  }
  ASSERT_EQ(g.size(), t.mesh.size());
  ASSERT_EQ(g.size(), t.data.size());
  const std::vector<std::array<Vec3, 3>> normals = smoothNormals(t.data);
  for (std::size_t i = 0; i < g.size(); ++i) {
    SCOPED_TRACE("triangle " + std::to_string(i));
    const MeshTriangle& m = t.mesh[i];
    ASSERT_EQ(t.colours.count(m.texture), 1u) << m.texture;
    const Vec3& display = t.colours.at(m.texture);
    const std::array<double, 4> base = t.glb.baseColour(g[i].material);
    for (std::size_t k = 0; k < 3; ++k) {
      if (g[i].textured) {
        EXPECT_EQ(base[k], 1.0);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(g[i].texel[c][k], display[k], 0.5 / 255 + 1e-9);
      } else {
        EXPECT_NEAR(base[k], linear(display[k]), 1e-6);
      }
    }
    // glTF corners 0, 1, 2 are the mesh's 0, 2, 1.
    const std::size_t order[3] = {0, 2, 1};
    for (std::size_t k = 0; k < 3; ++k) {
      const Vec3 data = povFromData(t.data[i][order[k]]);
      EXPECT_EQ(povFromGltf(g[i].position[k]), data) << "corner " << k;
      for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_LE(m.corner[order[k]][c], data[c] + 1e-9) << "the mesh's cut, corner " << k;
        EXPECT_GT(m.corner[order[k]][c], data[c] - 1e-4 - 1e-7) << "the mesh's cut, corner " << k;
      }
      if (smooth) expectNear(povFromGltf(g[i].normal[k]), povFromData(normals[i][order[k]]), 1e-5, "normal");
    }
    // The front face faces the way the normals do.
    const Vec3 face = crossOf(minus(g[i].position[1], g[i].position[0]), minus(g[i].position[2], g[i].position[0]));
    EXPECT_GT(dotOf(face, g[i].normal[0]), 0);
    EXPECT_NEAR(dotOf(g[i].normal[0], g[i].normal[0]), 1.0, 1e-4);
  }
}

void bundled(const ScratchDir& dir, const char* example) { testkit::copyExample(dir, example); }

struct BundledCase {
  const char* example;
  const char* words;
};

class SurfaceTwin : public ::testing::TestWithParam<BundledCase> {};

TEST_P(SurfaceTwin, TrianglesAndColoursAreTheMeshRoads) {
  const BundledCase& c = GetParam();
  const Twin t = runTwin([&](const ScratchDir& d) { bundled(d, c.example); }, c.words, "hills");
  ASSERT_FALSE(t.mesh.empty());
  expectSameTriangles(t, std::string(c.words).find("-smooth") != std::string::npos);
}

TEST_P(SurfaceTwin, ThePackedFileDrawsThePlainFilesTriangles) {
  const BundledCase& c = GetParam();
  testkit::expectPackedAsPlain([&](const ScratchDir& d) { bundled(d, c.example); }, std::string(c.words) + " gltf",
                               "hills.glb");
}

INSTANTIATE_TEST_SUITE_P(
    Bundled, SurfaceTwin,
    ::testing::Values(BundledCase{"surface-ray", ""}, BundledCase{"surface-ray", "-crc hills.map -smooth"},
                      BundledCase{"surface-ray", "-csc hills.map metal"}, BundledCase{"surface-raw", "hills.map"},
                      BundledCase{"surface-raw", "-cac -crc hills.map"}, BundledCase{"surface-raw", "-smooth"}));

TEST(SurfaceGltf, DegenerateAndEmptyFilesAsOnTheMeshRoad) {
  for (const testkit::GltfCase& c : testkit::generatedGltfCases()) {
    if (c.words.find("leaves") != std::string::npos || c.name.find("Branch") != std::string::npos ||
        c.name.find("Object") != std::string::npos || c.name.find("Radial") != std::string::npos ||
        c.name.find("Blob") != std::string::npos)
      continue;
    SCOPED_TRACE(c.name);
    std::string words = c.words.substr(0, c.words.find("gltf")) + c.words.substr(c.words.find("gltf") + 4);
    const std::string base = "hills";
    const Twin t = runTwin(c.make, words, base);
    expectSameTriangles(t, words.find("-smooth") != std::string::npos);
  }
}

// Six-decimal triangle data the cut would change: heights of -0.008 and
// -9.943503 (cut, -0.0081 and -9.9436), and a surface 0.02 high whose 540
// heights, 0.000037 apart, the cut would leave at 200 levels.
void sixDecimalData(const ScratchDir& dir) {
  std::vector<std::string> lines{"0 0 -0.008 1 0 -0.008 0 1 -9.943503"};
  char line[200];
  for (int j = 0; j < 180; ++j) {
    const int x = j % 4 - 2, y = j / 4 % 6 - 3;
    std::snprintf(line, sizeof line, "%d %d %.6f %d %d %.6f %d %d %.6f", x, y, 3 * j * 0.000037, x + 1, y,
                  (3 * j + 1) * 0.000037, x, y + 1, (3 * j + 2) * 0.000037);
    lines.emplace_back(line);
  }
  testkit::writeSurfaceInputs(dir, "hills.raw", testkit::crlf(lines));
}

// Polygon data for -smooth whose corners are the same after the cut but
// not as read (x = 1.12341 and 1.12345), and the same as read but spelt
// otherwise (0.5 and 0.500000001, one single): only the second is one
// corner on the glTF road.
void cornersSpeltApart(const ScratchDir& dir) {
  testkit::writeSurfaceInputs(dir, "hills.ray",
                              testkit::crlf({"surface {", "0 0 0.2 ", "0.5 0 0.3 ", "0.5 0.5 0.1 ", "0 0 0.2 ",
                                             "0.500000001 0.5 0.1 ", "0 0.5 0.4 ", "1.12341 1 0.25 ", "2 1 0.15 ",
                                             "2 2 0.35 ", "1.12345 1 0.25 ", "2 2 0.35 ", "1 2 0.05 "}));
}

// The heights of a file's triangles: the values of the data's third number.
std::set<double> heightsOf(const std::vector<std::array<Vec3, 3>>& triangles) {
  std::set<double> heights;
  for (const std::array<Vec3, 3>& t : triangles) {
    for (const Vec3& c : t) heights.insert(c[2]);
  }
  return heights;
}

TEST(SurfaceGltf, CornersAreTheDataAsReadNotCut) {
  const Twin t = runTwin(sixDecimalData, "", "hills");
  expectSameTriangles(t, false);
  ASSERT_TRUE(t.glb.json.has("meshes"));
  std::set<double> written;
  for (const testkit::GlbTriangle& g : t.glb.triangles(t.glb.node("Surface")["mesh"].asInt())) {
    for (const Vec3& p : g.position) written.insert(povFromGltf(p)[1]);
  }
  EXPECT_EQ(written, heightsOf(t.data));
  EXPECT_EQ(written.size(), 542u) << "every level of the surface 0.02 high, and the two below";
  EXPECT_EQ(written.count(static_cast<float>(-0.008)), 1u);
  EXPECT_EQ(written.count(static_cast<float>(-9.943503)), 1u);
  // The mesh road keeps its cut.
  std::set<double> cut;
  for (const MeshTriangle& m : t.mesh) {
    for (const Vec3& c : m.corner) cut.insert(c[1]);
  }
  EXPECT_EQ(cut.size(), 202u);
  EXPECT_NEAR(t.mesh[0].corner[0][1], -0.0081, 1e-9);
  EXPECT_NEAR(t.mesh[0].corner[2][1], -9.9436, 1e-9);
}

TEST(SurfaceGltf, SmoothCornersAreSharedWhereTheyReadTheSame) {
  const Twin t = runTwin(cornersSpeltApart, "-smooth", "hills");
  expectSameTriangles(t, true);
  const std::vector<testkit::GlbTriangle> g = t.glb.triangles(t.glb.node("Surface")["mesh"].asInt());
  ASSERT_EQ(g.size(), 4u);
  // glTF corners 0, 1, 2 are the data's 0, 2, 1: the data's third corner of
  // the first triangle and second of the second are one corner, the first
  // corners of the last two are not.
  EXPECT_EQ(g[0].normal[1], g[1].normal[2]);
  EXPECT_NE(g[2].normal[0], g[3].normal[0]);
  // The mesh road, whose corners are cut, makes the last two one corner.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(t.mesh[2].normal[0][k], t.mesh[3].normal[0][k], 1e-9);
}

// A triangle too small for the cut (it makes its corners one point) has
// area as read: the glTF file draws it, the mesh road leaves it out.
TEST(SurfaceGltf, TrianglesLeftOutForWantOfAreaAsRead) {
  ScratchDir gltfDir, meshDir;
  for (const ScratchDir* d : {&gltfDir, &meshDir})
    testkit::writeSurfaceInputs(*d, "hills.raw",
                                testkit::crlf({"0.00001 0.00001 0 0.00005 0.00001 0 0.00001 0.00005 0"}));
  const testkit::RunResult g = testkit::runIn(gltfDir, "gltf");
  const testkit::RunResult m = testkit::runIn(meshDir, "2 -mesh");
  EXPECT_NE(g.out.find("Total triangles : 1 \nDone!\n"), std::string::npos) << g.out;
  EXPECT_NE(m.out.find("Total triangles : 0 \nDegenerate triangles (excluded):  1 \n"), std::string::npos) << m.out;
  EXPECT_EQ(testkit::readGlb(gltfDir.read("hills.glb")).triangles(0).size(), 1u);
}

TEST(SurfaceGltf, ConsoleLinesAndTotals) {
  ScratchDir dir;
  testkit::writeSurfaceInputs(dir, "hills.raw", testkit::crlf({"0 0 -1 1 0 -1 0 1 -1", "0 0 0 1 1 1 2 2 2"}));
  const testkit::RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Converting info.txt (hills.raw) to hills.glb......\n(for glTF 2.0)\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Total triangles : 1 \nDegenerate triangles (excluded):  1 \nDone!\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"hills.glb", "hills.map", "hills.raw", "info.txt", "morwenth.cfg"}));
}

TEST(SurfaceGltf, TheCameraIsTheMeshScenes) {
  const Twin t = runTwin([](const ScratchDir& d) { bundled(d, "surface-ray"); }, "", "hills");
  testkit::expectCameraOfScene(t.glb, t.scene);
}

// A corner table past its budget takes the normals in passes, streamed
// through a spill file: the file is the one the whole table makes, on one
// worker or several, and the console and the directory are as they were.
TEST(SurfaceGltf, SmoothNormalsPastTheBudgetMakeTheSameFile) {
  for (const char* example : {"surface-ray", "surface-raw"}) {
    for (const char* words : {"-smooth gltf", "-crc hills.map -smooth gltf"}) {
      SCOPED_TRACE(std::string(example) + ": " + words);
      ScratchDir wholeDir;
      bundled(wholeDir, example);
      const testkit::RunResult whole = testkit::runIn(wholeDir, words);
      ASSERT_EQ(whole.status, 0) << whole.err;
      for (const int workers : {1, 3}) {
        ScratchDir dir;
        bundled(dir, example);
        testkit::RunSetup setup;
        setup.workers = {workers, 2048};
        setup.prepare = [](morwenth::Run& run) { run.smoothTableBytes = 1; };  // a pass for every shard
        const testkit::RunResult streamed = testkit::runIn(dir, words, setup);
        EXPECT_EQ(streamed.status, 0) << streamed.err;
        EXPECT_EQ(streamed.out, whole.out);
        EXPECT_EQ(streamed.err, whole.err);
        EXPECT_TRUE(dir.read("hills.glb") == wholeDir.read("hills.glb")) << workers << " workers";
        EXPECT_EQ(dir.names(), wholeDir.names());
      }
    }
  }
}

// Triangle data of `count` triangles on a lattice: each on three corners
// of its own, or, `shared`, the two halves of each cell on its corners.
std::string latticeData(int count, bool shared) {
  std::vector<std::string> lines;
  auto corner = [](int i, int j) {
    const double x = 0.25 * i, y = 0.25 * j;
    return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(std::sin(x) * std::cos(0.7 * y)) + " ";
  };
  for (int k = 0; k < count; ++k) {
    const int cell = shared ? k / 2 : k, i = (shared ? 1 : 3) * (cell % 20), j = (shared ? 1 : 2) * (cell / 20);
    lines.push_back(shared && k % 2 == 1 ? corner(i + 1, j) + corner(i + 1, j + 1) + corner(i, j + 1)
                                         : corner(i, j) + corner(i + 1, j) + corner(i, j + 1));
  }
  return testkit::crlf(lines);
}

// A surface whose weld finds nothing is written without indices, a vertex
// a corner (36 bytes a faceted triangle where the indices made it 42); one
// that shares its corners keeps them. Each draws the mesh road's triangles
// and is the same file on any number of workers.
TEST(SurfaceGltf, ASurfaceThatSharesNoCornerIsWrittenUnindexed) {
  const struct {
    bool shared;
    const char* words;
    std::size_t bytesATriangle;  // of the binary chunk
  } cases[] = {
      {false, "", 36}, {false, "-smooth", 72}, {false, "-crc hills.map", 48}, {true, "", 0}, {true, "-smooth", 0},
  };
  constexpr int kTriangles = 600;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shared ? "shared" : "apart") + " " + c.words);
    auto make = [&](const ScratchDir& d) {
      testkit::writeSurfaceInputs(d, "hills.raw", latticeData(kTriangles, c.shared));
    };
    const Twin t = runTwin(make, c.words, "hills");
    ASSERT_EQ(t.mesh.size(), std::size_t{kTriangles});
    expectSameTriangles(t, std::string(c.words).find("-smooth") != std::string::npos);
    const testkit::Json& primitive = t.glb.json["meshes"][0]["primitives"][0];
    EXPECT_EQ(primitive.has("indices"), c.shared);
    if (!c.shared) {
      EXPECT_EQ(testkit::repeatedVertices(t.glb, primitive), 0u);
      const testkit::Json& position =
          t.glb.json["accessors"][static_cast<std::size_t>(primitive["attributes"]["POSITION"].asInt())];
      EXPECT_EQ(
          t.glb.json["bufferViews"][static_cast<std::size_t>(position["bufferView"].asInt())]["byteLength"].number,
          static_cast<double>(c.bytesATriangle * kTriangles))
          << "no indices, a vertex a corner";
    }
    std::string one;
    for (const int workers : {1, 3, 8}) {
      ScratchDir dir;
      make(dir);
      testkit::RunSetup setup;
      setup.workers = {workers, 2048};
      const testkit::RunResult r = testkit::runIn(dir, std::string(c.words) + " gltf", setup);
      ASSERT_EQ(r.status, 0) << r.err;
      if (workers == 1) one = dir.read("hills.glb");
      EXPECT_TRUE(dir.read("hills.glb") == one) << workers << " workers";
    }
  }
}

}  // namespace
}  // namespace morwenth
