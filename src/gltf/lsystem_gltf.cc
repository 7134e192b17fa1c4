#include "gltf/lsystem_gltf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/interruption.h"
#include "glb/glb_writer.h"
#include "gltf/blob_gltf.h"
#include "gltf/cylinder_mesh.h"
#include "gltf/gltf_axes.h"
#include "gltf/gltf_view.h"
#include "gltf/object_stream.h"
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
#include "text/worker_pool.h"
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

enum class Source { includeFile, objectFile };

struct Plan {
  const LineContext& context;
  Source source;
  bool instances;
  const BranchShape& shape;  // what a branch is drawn as
};

// The kinds of list the stream holds, a colour's objects each.
enum ListKind : std::uint32_t {
  kLeaves,     // three corners each (Leaf)
  kPlaces,     // branches: where each stands (BranchPlace)
  kInstances,  // with -instances, branches as instances (InstanceRecord)
};
using Leaf = std::array<WeldVertex, 3>;
static_assert(sizeof(InstanceRecord) == kInstanceBytes, "an instance record is its numbers' bits, no padding");

// The corners a list of the stream makes at most, so that the lists under
// way on the workers hold a bounded share whatever their colours.
constexpr std::uint64_t kListCorners = 2048;

// One kind of a piece's objects, in line order, each with its colour.
template <class Record>
struct ColouredList {
  std::vector<std::uint16_t> keys;
  std::vector<Record> records;
  void put(int key, const Record& record) {
    keys.push_back(static_cast<std::uint16_t>(key));
    records.push_back(record);
  }
  void clear() {
    keys.clear();
    records.clear();
  }
};

// What a piece makes of its lines: counts by colour, and its leaves and
// branches.
struct Part {
  std::array<std::uint64_t, kKeys> branches{}, leaves{};
  ColouredList<Leaf> leafList;
  ColouredList<BranchPlace> places;
  ColouredList<InstanceRecord> instances;
  std::uint64_t flatLeaves = 0;    // leaves without area, left out
  std::uint64_t flatBranches = 0;  // branches with nothing to draw, left out
  Bounds drawn;                    // with -instances, the box the placed shapes draw
  void clear() {
    branches.fill(0);
    leaves.fill(0);
    leafList.clear();
    places.clear();
    instances.clear();
    flatLeaves = 0;
    flatBranches = 0;
    drawn = {};
  }
};

int keyOf(const Plan& plan, std::string_view colourName, int mapIndex) {
  if (plan.context.options.radialColouring && plan.source == Source::includeFile) return kGeneratorColours + mapIndex;
  const std::optional<int> n = generatorColourNumber(colourName);
  if (!n) fault("the colour \"" + std::string(colourName) + "\" is none of col_0 to col_15");
  return *n;
}

WeldVertex cornerOf(const Point3& position, const Point3& normal) {
  WeldVertex v{{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}, 0};
  refuseNonFinite(v.position, 3);
  refuseNonFinite(v.normal, 3);
  return v;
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
  to.leafList.put(key, {cornerOf(asFloats(a), normal), cornerOf(asFloats(b), normal), cornerOf(asFloats(c), normal)});
}

void takeBranch(const Plan& plan, const CylinderValues& values, const Point3& scale, Part& to) {
  const int key = keyOf(plan, values.colourName, values.mapIndex);
  const bool cylinder = plan.source == Source::includeFile;
  if (!drawable(plan.shape, gltfFromPov(values.translation),
                cylinder ? cylinderScale(values) : ellipsoidScale(scale.x, scale.y, scale.z))) {
    ++to.flatBranches;
    return;
  }
  ++to.branches[static_cast<std::size_t>(key)];
  const BranchPlace place = cylinder ? placeCylinder(values) : placeEllipsoid(values, scale.x, scale.y, scale.z);
  if (!plan.instances) return to.places.put(key, place);
  const InstanceRecord r = instanceOf(place);
  const float moved[3] = {r.translation.x, r.translation.y, r.translation.z};
  const float sized[3] = {r.scale.x, r.scale.y, r.scale.z};
  refuseNonFinite(moved, 3);
  refuseNonFinite(r.rotation.data(), 4);
  refuseNonFinite(sized, 3);
  to.instances.put(key, r);
  takePlacedBounds(plan.shape, place, to.drawn);
}

// What the join keeps from piece to piece to put a piece's objects on the
// stream by colour.
struct ByColour {
  std::array<std::uint32_t, kKeys + 1> start{};
  std::array<std::uint32_t, kKeys> next{};
  std::vector<std::uint32_t> order;
  std::string bytes;
};

// The list's objects onto the stream, a colour after another, each
// colour's in line order, at most `most` to a list.
template <class Record>
void streamByColour(ObjectStream& stream, ListKind kind, const ColouredList<Record>& list, std::uint64_t most,
                    ByColour& s) {
  if (list.records.empty()) return;
  s.start.fill(0);
  for (const std::uint16_t k : list.keys) ++s.start[k + 1u];
  for (std::size_t k = 0; k < kKeys; ++k) s.start[k + 1] += s.start[k];
  std::copy(s.start.begin(), s.start.end() - 1, s.next.begin());
  s.order.resize(list.records.size());
  for (std::uint32_t i = 0; i < list.keys.size(); ++i) s.order[s.next[list.keys[i]]++] = i;
  for (std::uint32_t k = 0; k < kKeys; ++k) {
    for (std::uint32_t from = s.start[k]; from < s.start[k + 1]; from += static_cast<std::uint32_t>(most)) {
      const std::uint32_t to = std::min<std::uint32_t>(s.start[k + 1], from + static_cast<std::uint32_t>(most));
      s.bytes.clear();
      for (std::uint32_t i = from; i < to; ++i)
        s.bytes.append(reinterpret_cast<const char*>(&list.records[s.order[i]]), sizeof(Record));
      stream.put({kind, k}, {s.bytes});
    }
  }
}

// Counts joined in file order.
struct Totals {
  std::array<std::uint64_t, kKeys> branches{}, leaves{};
  std::uint64_t flatLeaves = 0, flatBranches = 0;
  Bounds drawn;
  ObjectLines tally;
  void take(const Part& part) {
    for (std::size_t k = 0; k < branches.size(); ++k) {
      branches[k] += part.branches[k];
      leaves[k] += part.leaves[k];
    }
    flatLeaves += part.flatLeaves;
    flatBranches += part.flatBranches;
    drawn.take(part.drawn);
  }
};

// The objects of one piece as the glTF file takes them.
struct GltfPiece final : ObjectPiece {
  explicit GltfPiece(const Plan& plan) : plan(plan) {}
  void clear() override { part.clear(); }
  void leaf(const LineContext&, const LeafValues& leaf) override { takeLeaf(plan, leaf, part); }
  void branch(const LineContext&, const CylinderValues& branch, const Point3& scale) override {
    takeBranch(plan, branch, scale, part);
  }
  const Plan& plan;
  Part part;
};

// The pieces joined: their lists onto the stream, their counts added up.
struct GltfObjects final : ObjectSink {
  GltfObjects(const Plan& plan, ObjectStream& stream) : plan(plan), stream(stream) {}
  std::unique_ptr<ObjectPiece> piece() override { return std::make_unique<GltfPiece>(plan); }
  void join(ObjectPiece& piece, std::string_view) override {
    const Part& part = static_cast<const GltfPiece&>(piece).part;
    streamByColour(stream, kLeaves, part.leafList, kListCorners / 3, byColour);
    streamByColour(stream, kPlaces, part.places, kListCorners / plan.shape.vertices, byColour);
    streamByColour(stream, kInstances, part.instances, kListCorners, byColour);
    totals.take(part);
  }
  const Plan& plan;
  ObjectStream& stream;
  ByColour byColour;
  Totals totals;
};

// The one pass over the generator's file: its objects onto the stream.
Totals linesPass(Run& run, const std::string& fileName, const Plan& plan, ObjectStream& stream) {
  run.setReading(fileName);
  TextReader source = openInput(run, fileName);
  PassProgress progress(run.console, source);
  ObjectPass pass;
  pass.form = plan.source == Source::includeFile ? ObjectForm::includeFile : ObjectForm::objectFile;
  pass.workers = run.workers;
  GltfObjects sink(plan, stream);
  LineContext context{plan.context.options, plan.context.extentMin, plan.context.extentMax, plan.context.mapTexts};
  sink.totals.tally = passObjects(pass, context, source, sink);
  return sink.totals;
}

// Where each colour's objects go in the file.
struct Layout {
  std::array<int, kKeys> branchGeometry{}, leafGeometry{}, instances{};
};

// A list of the stream as a worker holds it: where its bytes are in the
// slot's, and which of the slot's blocks holds its corners.
struct ListAt {
  StreamTag tag;
  std::size_t from = 0, size = 0;
  std::size_t block = 0;
};

// The lists a worker makes at a time, about as many corners whether they
// are a few lists of many objects or many of a few.
struct StreamSlot {
  std::vector<ListAt> lists;
  std::string bytes;
  std::vector<VertexBlock> blocks;  // the corners of its leaf and branch lists, one a list
};
constexpr std::uint64_t kSlotCorners = 4096;

// The lists that follow on the stream into `to`, up to its share of
// corners; false when the stream is through.
bool fillSlot(ObjectStream& stream, const BranchShape& shape, StreamSlot& to) {
  to.lists.clear();
  to.bytes.clear();
  std::uint64_t corners = 0;
  for (ListAt list; corners < kSlotCorners; to.lists.push_back(list)) {
    list.from = to.bytes.size();
    if (!stream.next(list.tag, to.bytes)) break;
    list.size = to.bytes.size() - list.from;
    corners += list.tag.kind == kLeaves   ? list.size / sizeof(WeldVertex)
               : list.tag.kind == kPlaces ? list.size / sizeof(BranchPlace) * shape.vertices
                                          : list.size / sizeof(InstanceRecord);
  }
  return !to.lists.empty();
}

// On a worker: the corners of the slot's leaves, and of its branches drawn
// as the shape at their places.
void makeCorners(const BranchShape& shape, StreamSlot& slot) {
  std::size_t used = 0;
  for (ListAt& list : slot.lists) {
    if (list.tag.kind == kInstances) continue;
    if (used == slot.blocks.size()) slot.blocks.emplace_back();
    list.block = used++;
    VertexBlock& block = slot.blocks[list.block];
    block.clear();
    const char* bytes = slot.bytes.data() + list.from;
    if (list.tag.kind == kLeaves) {
      block.vertices.resize(list.size / sizeof(WeldVertex));
      std::memcpy(block.vertices.data(), bytes, list.size);
      block.count = block.vertices.size();
      continue;
    }
    for (std::size_t at = 0; at < list.size; at += sizeof(BranchPlace)) {
      BranchPlace place;
      std::memcpy(&place, bytes + at, sizeof place);
      putPlacedShape(shape, block, place);
    }
  }
}

// Once its lists are in the file: a slot that held many lists keeps the
// room of no more corners than it fills at once (its share and one list
// past it, each block grown to twice what it holds at most).
void trimSlot(StreamSlot& slot) {
  std::size_t room = 0;
  for (const VertexBlock& block : slot.blocks) room += block.vertices.capacity();
  if (room > 2 * (kSlotCorners + kListCorners)) slot.blocks.clear();
}

// Where the lists of the stream go.
struct StreamTarget {
  GlbWriter& glb;
  const BranchShape& shape;
  const Layout& layout;
  InstanceBlock instances;  // a list's instances on their way
};

// One list of the slot to its geometry or instances; gives back its objects.
std::uint64_t putList(StreamTarget& to, const StreamSlot& slot, const ListAt& list) {
  const std::size_t k = list.tag.key;
  if (list.tag.kind == kInstances) {
    InstanceBlock& in = to.instances;
    in.clear();
    for (std::size_t at = list.from; at < list.from + list.size; at += sizeof(InstanceRecord)) {
      InstanceRecord r;
      std::memcpy(&r, slot.bytes.data() + at, sizeof r);
      in.put(r);
    }
    to.glb.putInstances(to.layout.instances[k], in);
    return in.count;
  }
  const VertexBlock& block = slot.blocks[list.block];
  if (list.tag.kind == kLeaves) {
    to.glb.putVertices(to.layout.leafGeometry[k], block);
    return block.count / 3;
  }
  const BranchShape& s = to.shape;
  to.glb.putShapes(to.layout.branchGeometry[k], block, s.vertices, s.triangles, s.indices);
  return block.count / s.vertices;
}

// The stream's lists into the file in the order they were put, the
// branches drawn on the workers, everything welded one list at a time.
void putStream(Run& run, const std::string& glbName, ObjectStream& stream, StreamTarget& to) {
  CountProgress progress(run.console, " branches and leaves in " + glbName);
  const std::size_t count = slotsFor(run.workers.count);
  std::vector<StreamSlot> slots(count);
  WorkerPool pool(run.workers.count, count, [&](std::size_t slot) { makeCorners(to.shape, slots[slot]); });
  // Read from the spill, not the input: the signal checks of the input's
  // reader are not made here.
  pool.run(
      [&](std::size_t slot) {
        checkInterruption();
        return fillSlot(stream, to.shape, slots[slot]);
      },
      [&](std::size_t slot, const std::exception_ptr& fault) {
        if (fault) std::rethrow_exception(fault);
        for (const ListAt& list : slots[slot].lists) progress.add(putList(to, slots[slot], list));
        trimSlot(slots[slot]);
      });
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

  ObjectStream stream(run.dir, glbName, run.objectStreamBytes);
  const Totals totals = linesPass(run, fileName, plan, stream);
  if (totals.tally.objects == 0) settleObjectLines(run, fileName, totals.tally, {});
  Layout layout;
  GlbWriter glb(file, info.baseName, run.dir);
  if (run.options.compress) glb.compress(run.workers);
  glb.setCamera(camera);
  addViewerLights(glb, info);
  // A colour's branches (closed, wound outward) and its leaves (open) each
  // have their own material.
  std::array<int, kKeys> branchMaterial{}, leafMaterial{};
  branchMaterial.fill(-1);
  leafMaterial.fill(-1);
  auto materialOf = [&](int key, Faces faces) {
    auto& m = (faces == Faces::front ? branchMaterial : leafMaterial)[static_cast<std::size_t>(key)];
    const std::string name = faces == Faces::front ? keyName(key) : keyName(key) + " leaves";
    if (m < 0) m = glb.addMaterial(materialFor(name, keyColour(key, map), look, faces));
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
    if (totals.leaves[k] > 0) {
      layout.leafGeometry[k] = glb.addGeometry(leafForm);
      glb.addPrimitive(leafMesh, layout.leafGeometry[k], materialOf(key, Faces::both));
    }
    const std::uint64_t n = totals.branches[k];
    if (n == 0) continue;
    if (!plan.instances) {
      layout.branchGeometry[k] = glb.addGeometry();
      glb.addPrimitive(branchMesh, layout.branchGeometry[k], materialOf(key, Faces::front));
      continue;
    }
    if (unitShape < 0) unitShape = glb.addGeometry();
    const int mesh = glb.addMesh("Branches " + keyName(key) + " (instances)");
    glb.addPrimitive(mesh, unitShape, materialOf(key, Faces::front));
    layout.instances[k] = glb.addInstances(mesh, n);
  }
  glb.start();
  if (unitShape >= 0) {
    VertexBlock unit;
    putUnitShape(shape, unit);
    glb.putShapes(unitShape, unit, shape.vertices, shape.triangles, shape.indices);
  }
  glb.setInstancesDrawn(totals.drawn);
  StreamTarget target{glb, shape, layout, {}};
  putStream(run, glbName, stream, target);
  run.setStep("writing " + glbName);
  glb.finish();
  addViewerPage(run, file, glb, info);
  file.complete();
  settleObjectLines(run, fileName, totals.tally, "left out of the glTF file");
  warnOfFlat(run, fileName, totals);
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
