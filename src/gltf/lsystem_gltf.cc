#include "gltf/lsystem_gltf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "glb/glb_writer.h"
#include "gltf/blob_gltf.h"
#include "gltf/cylinder_mesh.h"
#include "gltf/gltf_axes.h"
#include "gltf/gltf_view.h"
#include "gltf/scene_colours.h"
#include "lsystem/cylinder_line.h"
#include "lsystem/generator_file.h"
#include "lsystem/line_context.h"
#include "lsystem/object_lines.h"
#include "lsystem/object_pass.h"
#include "lsystem/object_sink.h"
#include "lsystem/triangle_line.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/word_table.h"
#include "text/number_text.h"
#include "text/progress.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

// The finish every object of the POV-Ray L-system union has:
// ambient 0.3 diffuse 0.7 phong 1.
constexpr Look kLsystemLook{0.3f, 0.4f, 0};
// output.pov's finishes: ambient 0.1 diffuse 0.5 reflection 0.4 (phong 1).
constexpr Look kObjectFileLook{0.1f, 0.3f, 0};
// The colours an object may have: col_0 to col_15, then the map's entries.
constexpr int kKeys = kGeneratorColours + ColourMap::kEntries;
// A worker's piece holds this share of the usual piece's bytes when it
// writes branches as geometry: a branch line of about 170 bytes becomes
// more than 2 KB of it, and every piece under way holds its geometry.
constexpr std::size_t kPieceShare = 8;

enum class Source { includeFile, objectFile };

struct Plan {
  const LineContext& context;
  Source source;
  bool instances;
  const BranchShape& shape;  // what a branch is drawn as
};

// What a pass makes of lines: counts by colour, and (when writing) the
// vertex lists or instances by colour.
struct Part {
  std::array<std::uint64_t, kKeys> branches{}, leaves{};
  std::vector<VertexBlock> branchLists, leafLists;
  std::vector<InstanceBlock> instanceLists;
  std::uint64_t flatLeaves = 0;    // leaves without area, left out
  std::uint64_t flatBranches = 0;  // branches with nothing to draw, left out
  bool writing = false;
  void clear() {
    branches.fill(0);
    leaves.fill(0);
    for (auto& b : branchLists) b.clear();
    for (auto& b : leafLists) b.clear();
    for (auto& b : instanceLists) b.clear();
    flatLeaves = 0;
    flatBranches = 0;
  }
};

Part makePart(bool writing, bool instances) {
  Part p;
  p.writing = writing;
  if (writing) {
    p.leafLists.resize(kKeys);
    if (instances)
      p.instanceLists.resize(kKeys);
    else
      p.branchLists.resize(kKeys);
  }
  return p;
}

int keyOf(const Plan& plan, std::string_view colourName, int mapIndex) {
  if (plan.context.options.radialColouring && plan.source == Source::includeFile) return kGeneratorColours + mapIndex;
  const std::optional<int> n = generatorColourNumber(colourName);
  if (!n) fault("the colour \"" + std::string(colourName) + "\" is none of col_0 to col_15");
  return *n;
}

void takeLeaf(const Plan& plan, const LeafValues& leaf, Part& to) {
  const int key = keyOf(plan, leaf.colourName, leaf.mapIndex);
  // The mirror turns the corner order over.
  const Vec3d a = gltfFromPov(leaf.corner[0]), b = gltfFromPov(leaf.corner[2]), c = gltfFromPov(leaf.corner[1]);
  const Vec3d n = cross(b - a, c - a);
  const double size = length(n);
  const Point3 normal = asFloats((1.0 / size) * n);
  if (!(size > 0) || !std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2])) {
    ++to.flatLeaves;
    return;
  }
  ++to.leaves[static_cast<std::size_t>(key)];
  if (!to.writing) return;
  VertexBlock& list = to.leafLists[static_cast<std::size_t>(key)];
  for (const Vec3d& p : {a, b, c}) list.put(asFloats(p), normal);
}

void takeBranch(const Plan& plan, const CylinderValues& values, const Point3& scale, Part& to) {
  const auto key = static_cast<std::size_t>(keyOf(plan, values.colourName, values.mapIndex));
  const bool cylinder = plan.source == Source::includeFile;
  if (!drawable(plan.shape, gltfFromPov(values.translation),
                cylinder ? cylinderScale(values) : ellipsoidScale(scale.x, scale.y, scale.z))) {
    ++to.flatBranches;
    return;
  }
  ++to.branches[key];
  if (!to.writing) return;
  const BranchPlace place = cylinder ? placeCylinder(values) : placeEllipsoid(values, scale.x, scale.y, scale.z);
  if (plan.instances)
    to.instanceLists[key].put(instanceOf(place));
  else
    putPlacedShape(plan.shape, to.branchLists[key], place);
}

// Where each colour's objects go in the file.
struct Layout {
  std::array<int, kKeys> branchGeometry{}, leafGeometry{}, instances{};
};

void drainPart(GlbWriter& glb, const BranchShape& shape, Layout& layout, Part& from) {
  for (std::size_t k = 0; k < from.leafLists.size(); ++k) {
    if (from.leafLists[k].count == 0) continue;
    glb.putVertices(layout.leafGeometry[k], from.leafLists[k]);
    from.leafLists[k].clear();
  }
  for (std::size_t k = 0; k < from.instanceLists.size(); ++k) {
    if (from.instanceLists[k].count == 0) continue;
    glb.putInstances(layout.instances[k], from.instanceLists[k]);
    from.instanceLists[k].clear();
  }
  for (std::size_t k = 0; k < from.branchLists.size(); ++k) {
    VertexBlock& list = from.branchLists[k];
    if (list.count == 0) continue;
    glb.putShapes(layout.branchGeometry[k], list, shape.vertices, shape.triangles, shape.indices);
    list.clear();
  }
}

// Counts and lists joined in file order.
struct Totals {
  std::array<std::uint64_t, kKeys> branches{}, leaves{};
  std::uint64_t flatLeaves = 0, flatBranches = 0;
  ObjectLines tally;
  void take(const Part& part) {
    for (std::size_t k = 0; k < branches.size(); ++k) {
      branches[k] += part.branches[k];
      leaves[k] += part.leaves[k];
    }
    flatLeaves += part.flatLeaves;
    flatBranches += part.flatBranches;
  }
};

// The objects of one piece as the glTF file takes them.
struct GltfPiece final : ObjectPiece {
  GltfPiece(const Plan& plan, bool writing) : plan(plan), part(makePart(writing, plan.instances)) {}
  void clear() override { part.clear(); }
  void leaf(const LineContext&, const LeafValues& leaf) override { takeLeaf(plan, leaf, part); }
  void branch(const LineContext&, const CylinderValues& branch, const Point3& scale) override {
    takeBranch(plan, branch, scale, part);
  }
  const Plan& plan;
  Part part;
};

// The pieces joined: their lists put in the file (when writing), their
// counts added up.
struct GltfObjects final : ObjectSink {
  GltfObjects(const Plan& plan, GlbWriter* glb, Layout& layout) : plan(plan), glb(glb), layout(layout) {}
  std::unique_ptr<ObjectPiece> piece() override { return std::make_unique<GltfPiece>(plan, glb != nullptr); }
  void join(ObjectPiece& piece, std::string_view) override {
    Part& part = static_cast<GltfPiece&>(piece).part;
    if (glb != nullptr) drainPart(*glb, plan.shape, layout, part);
    totals.take(part);
  }
  const Plan& plan;
  GlbWriter* glb;
  Layout& layout;
  Totals totals;
};

// One pass over the generator's file from its start: counting, or (with
// `glb`) writing.
Totals linesPass(Run& run, const std::string& fileName, const Plan& plan, GlbWriter* glb, Layout& layout) {
  run.setReading(fileName);
  TextReader source = openInput(run, fileName);
  const bool writing = glb != nullptr;
  PassProgress progress(run.console, source, writing ? PassKind::writing : PassKind::reading);
  ObjectPass pass;
  pass.form = plan.source == Source::includeFile ? ObjectForm::includeFile : ObjectForm::objectFile;
  pass.workers = run.workers;
  if (writing && !plan.instances)
    pass.workers.pieceBytes = std::max<std::size_t>(1, run.workers.pieceBytes / kPieceShare);
  // The writing pass meets every fault again, and the first in file order
  // must end the run: counting passes them by.
  pass.faultsPassedBy = !writing;
  GltfObjects sink(plan, glb, layout);
  LineContext context{plan.context.options, plan.context.extentMin, plan.context.extentMax, plan.context.mapTexts};
  const ObjectLines tally = passObjects(pass, context, source, sink);
  sink.totals.tally = tally;
  return sink.totals;
}

std::string keyName(int key) {
  return key < kGeneratorColours ? "col_" + std::to_string(key) : mapColourName(key - kGeneratorColours);
}

DisplayColour keyColour(int key, const ColourMap& map) {
  return key < kGeneratorColours ? generatorColour(key) : map.rgb[static_cast<std::size_t>(key - kGeneratorColours)];
}

// One warning for the branches and leaves with nothing to draw.
void warnOfFlat(Run& run, const std::string& fileName, const Totals& t) {
  std::string what;
  if (t.flatBranches > 0) {
    what = std::to_string(t.flatBranches) + (t.flatBranches == 1 ? " branch has" : " branches have") +
           " no length, an axis of 0 or a size past a single's range";
  }
  if (t.flatLeaves > 0) {
    what += (what.empty() ? "" : " and ") + std::to_string(t.flatLeaves) +
            (t.flatLeaves == 1 ? " leaf has" : " leaves have") + " no area (its corners on one line)";
  }
  if (!what.empty()) addWarning(run.warnings, fileName + ": " + what + "; left out of the glTF file");
}

void convertLines(Run& run, const ViewerInfo& info, const GlbCamera& camera, const ColourMap& map,
                  const std::string& fileName, Source source) {
  Console& con = run.console;
  const std::string glbName = info.baseName + ".glb";
  con.line(source == Source::includeFile ? "found output.inc" : "found output.pov file");
  writeConvertingLines(con, info.dataFileName, glbName, kGltfTagColour, kGltfTag, true);
  BinaryWriter file = createBinaryOutput(run, glbName);
  // output.pov's objects name their own colours, whatever the words say.
  RunOptions options = run.options;
  if (source == Source::objectFile) options.radialColouring = false;
  const LineContext context{options, info.extentMin, info.extentMax};
  const Plan plan{context, source, run.options.instances,
                  source == Source::includeFile ? unitCylinder() : unitEllipsoid()};
  const Look look = source == Source::includeFile ? kLsystemLook : kObjectFileLook;
  warnPassedOver(run, Road::gltfLines);

  Layout layout;
  const Totals counted = linesPass(run, fileName, plan, nullptr, layout);
  if (counted.tally.objects == 0) settleObjectLines(run, fileName, counted.tally, {});
  GlbWriter glb(file, info.baseName, run.dir);
  if (run.options.compress) glb.compress(run.workers);
  glb.setCamera(camera);
  addViewerLights(glb, info);
  std::array<int, kKeys> material{};
  material.fill(-1);
  auto materialOf = [&](int key) {
    auto& m = material[static_cast<std::size_t>(key)];
    if (m < 0) m = glb.addMaterial(materialFor(keyName(key), keyColour(key, map), look));
    return m;
  };
  const int leafMesh = glb.addMesh("Leaves");
  // A leaf is flat: readers draw a geometry without normals flat, facing
  // the way its corners turn, which is the leaf's own normal.
  VertexForm leafForm;
  leafForm.normals = false;
  const int branchMesh = plan.instances ? -1 : glb.addMesh("Branches");
  int unitShape = -1;
  const BranchShape& shape = plan.shape;
  for (int key = 0; key < kKeys; ++key) {
    const auto k = static_cast<std::size_t>(key);
    if (counted.leaves[k] > 0) {
      layout.leafGeometry[k] = glb.addGeometry(leafForm);
      glb.addPrimitive(leafMesh, layout.leafGeometry[k], materialOf(key));
    }
    const std::uint64_t n = counted.branches[k];
    if (n == 0) continue;
    if (!plan.instances) {
      layout.branchGeometry[k] = glb.addGeometry();
      glb.addPrimitive(branchMesh, layout.branchGeometry[k], materialOf(key));
      continue;
    }
    if (unitShape < 0) unitShape = glb.addGeometry();
    const int mesh = glb.addMesh("Branches " + keyName(key) + " (instances)");
    glb.addPrimitive(mesh, unitShape, materialOf(key));
    layout.instances[k] = glb.addInstances(mesh, n);
  }
  glb.start();
  if (unitShape >= 0) {
    VertexBlock unit;
    putUnitShape(shape, unit);
    glb.putShapes(unitShape, unit, shape.vertices, shape.triangles, shape.indices);
  }
  const Totals written = linesPass(run, fileName, plan, &glb, layout);
  run.setStep("writing " + glbName);
  glb.finish();
  addViewerPage(run, file, glb, info);
  file.complete();
  settleObjectLines(run, fileName, written.tally, "left out of the glTF file");
  warnOfFlat(run, fileName, written);
  con.holdLine("Done!");
}

}  // namespace

void convertLsystemToGltf(Run& run) {
  float direction = 0;
  ViewerInfo info = readViewerInfo(run, InfoEcho::lsystemPov,
                                   [&direction](const ViewerInfo& read) { direction = lsystemDirection(read); });
  const GlbCamera camera = viewerCamera(info, direction);
  ColourMap map;
  if (!run.options.mapFileName.empty()) map = readColourMap(run, kGltfVersion);
  refuseOutputsOverInputs(run, {info.baseName + ".glb"}, generatorInputs());

  run.arm(FailureEnd::generator);
  TextReader source;
  const LsystemInputKind kind = findGeneratorObjects(run, source).kind;
  if (kind == LsystemInputKind::singleInclude) {
    source.close();
    noteIdleColouring(run, ColourRoad::lsystemUnion);
    noteIdleMap(run, ColourRoad::lsystemUnion);
    return convertLines(run, info, camera, map, "output.inc", Source::includeFile);
  }
  if (kind == LsystemInputKind::colourIncludes) return convertBlobsToGltf(run, info, camera, source);
  source.close();
  noteIdleColouring(run, ColourRoad::lsystemObjectFile);
  noteIdleMap(run, ColourRoad::lsystemObjectFile);
  convertLines(run, info, camera, map, "output.pov", Source::objectFile);
}

}  // namespace morwenth
