/*
 * Gathers a model piece by piece and writes it as a .glb at the end. The add and set methods
 * declare the structure, start shares out buffer memory by the number of lists, and the put
 * methods then weld vertices or append instances, with a spill file behind the lists. Last, finish
 * packs if asked, lays the lists out, makes the JSON from that layout, and writes the front
 * followed by each list at its laid-out offset. The numbers the add methods return are indexes
 * into the model's vectors, by which later calls name things.
 */
#include "glb/glb_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/failure.h"
#include "glb/corner_copy.h"
#include "glb/glb_json.h"
#include "glb/glb_layout.h"
#include "glb/meshopt_pack.h"

namespace morwenth {

namespace {

constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr std::uint64_t kHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
// The instances were counted in an earlier pass over the same input: when
// they do not fill their lists, the input changed in between.
constexpr char kChanged[] = "the input file changed while it was read (its objects no longer match their count)";
// What all the lists' buffers hold together at most, whatever their number.
constexpr std::size_t kBufferBudget = 4 << 20;
constexpr std::uint64_t kFewestPartCorners = std::uint64_t{1} << 12;

void putFloats(std::string& to, const float* values, std::size_t count) {
  // Checked before the string grows, so a refused value leaves no bytes behind.
  refuseNonFinite(values, count);
  const std::size_t at = to.size();
  to.resize(at + count * sizeof(float));
  std::memcpy(to.data() + at, values, count * sizeof(float));
}

// Lowest byte first whatever the machine, as GLB asks: kMagic comes out as the bytes 67 6C 54 46,
// which read glTF.
void putWord(std::string& to, std::uint32_t v) {
  char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
                   static_cast<char>((v >> 24) & 0xff)};
  to.append(bytes, 4);
}

// The bytes at `at` in the file, zeros to the next multiple of 4.
void writeAligned(BinaryWriter& file, std::uint64_t at, std::string bytes) {
  bytes.append(roundUp4(bytes.size()) - bytes.size(), '\0');
  file.writeAt(at, bytes);
}

}  // namespace

void InstanceBlock::put(const InstanceRecord& r) {
  const float translation[3] = {r.translation.x, r.translation.y, r.translation.z};
  const float scale[3] = {r.scale.x, r.scale.y, r.scale.z};
  putFloats(translations, translation, 3);
  putFloats(rotations, r.rotation.data(), 4);
  putFloats(scales, scale, 3);
  ++count;
}

GlbWriter::GlbWriter(BinaryWriter& file, std::string sceneName, const std::filesystem::path& dir)
    : file_(file), dir_(dir), spill_(dir, file.name()) {
  model_.sceneName = std::move(sceneName);
}

GlbWriter::~GlbWriter() = default;

int GlbWriter::addMaterial(const GlbMaterial& material) {
  model_.materials.push_back(material);
  return static_cast<int>(model_.materials.size()) - 1;
}

int GlbWriter::addGeometry(const VertexForm& form) {
  auto g = std::make_unique<GlbGeometry>();
  g->form = form;
  g->weld.holds(form.normals, form.palette);
  model_.geometries.push_back(std::move(g));
  return static_cast<int>(model_.geometries.size()) - 1;
}

int GlbWriter::addMesh(std::string name) {
  model_.meshes.push_back({std::move(name), -1});
  return static_cast<int>(model_.meshes.size()) - 1;
}

void GlbWriter::addPrimitive(int mesh, int geometry, int material) {
  model_.primitives.push_back({mesh, geometry, material});
}

// count is a promise: putInstances refuses more and finish refuses fewer. The mesh must have been
// added already, as it is tied to the list here.
int GlbWriter::addInstances(int mesh, std::uint64_t count) {
  auto in = std::make_unique<GlbInstances>();
  in->mesh = mesh;
  in->count = count;
  model_.instances.push_back(std::move(in));
  const int number = static_cast<int>(model_.instances.size()) - 1;
  model_.meshes[static_cast<std::size_t>(mesh)].instances = number;
  return number;
}

void GlbWriter::setPalette(const std::vector<PaletteColour>& colours) {
  if (colours.empty() || colours.size() > 256) throw std::logic_error("a palette of 1 to 256 colours");
  model_.palette = colours;
  welder_.setPalette(colours.size());
}

void GlbWriter::setCamera(const GlbCamera& camera) {
  model_.camera = camera;
  model_.hasCamera = true;
}

void GlbWriter::addLight(const GlbLight& light) { model_.lights.push_back(light); }

// To be called once the geometries and instance lists are all declared and before their data:
// buffer sizes and part sizes are worked out from what is there now.
void GlbWriter::start() {
  started_ = true;
  std::uint64_t instanceBytes = 0;
  for (const auto& in : model_.instances) instanceBytes += in->count * kInstanceBytes;
  // A geometry has a vertex list and an index list; an instance list has one for each of its three
  // attributes.
  const std::size_t lists = 2 * model_.geometries.size() + 3 * model_.instances.size();
  // With 10 geometries and 2 instance lists there are 26 lists, so each buffer gets 4194304 / 27 =
  // 155344 bytes. The result is held between 4 KiB and 1 MiB, and the + 1 avoids dividing by zero.
  spill_.bufferBytes = std::max<std::size_t>(4 << 10, std::min<std::size_t>(1 << 20, kBufferBudget / (lists + 1)));
  // A geometry marked alone gives back its weld when the next such one starts (see putTo), so it
  // can have the full part size; the others are open together and divide it, down to 4096 corners
  // at least. A size set in the form wins over both.
  std::uint64_t sharing = 0;
  for (const auto& g : model_.geometries) sharing += g->form.alone ? 0 : 1;
  for (const auto& g : model_.geometries) {
    g->partCorners = g->form.partCorners > 0 ? g->form.partCorners
                     : g->form.alone         ? kWeldCorners
                                     : std::max(kFewestPartCorners, kWeldCorners / std::max<std::uint64_t>(1, sharing));
  }
  // Known now, so said before any is written.
  if (instanceBytes > kLargestGlb) glbTooLarge(file_.name());
}

GeometryCounts GlbWriter::counts(int geometry) const {
  const GlbGeometry& g = *model_.geometries[static_cast<std::size_t>(geometry)];
  return {g.vertices, g.indices};
}

std::uint64_t GlbWriter::partCorners(int geometry) const {
  return model_.geometries[static_cast<std::size_t>(geometry)]->partCorners;
}

GlbDrawn GlbWriter::drawn() const {
  GlbDrawn drawn;
  for (const GlbPrimitive& p : model_.primitives) {
    const GlbGeometry& g = model_.geometryOf(p);
    if (!g.kept()) continue;
    const int instances = model_.meshes[static_cast<std::size_t>(p.mesh)].instances;
    const std::uint64_t times =
        instances >= 0 ? model_.instances[static_cast<std::size_t>(instances)]->count : std::uint64_t{1};
    // A geometry of 12 indices drawn by 5 instances counts 4 * 5 = 20 triangles, but one draw
    // call.
    drawn.triangles += g.indices / 3 * times;
    ++drawn.drawCalls;
  }
  return drawn;
}

GlbGeometry& GlbWriter::putTo(int geometry) {
  GlbGeometry& g = *model_.geometries[static_cast<std::size_t>(geometry)];
  // The first put to another geometry marked alone releases the earlier one's weld, so their
  // tables do not pile up. Puts to the other geometries in between release nothing.
  if (g.form.alone && lastAlone_ != geometry) {
    if (lastAlone_ >= 0) model_.geometries[static_cast<std::size_t>(lastAlone_)]->weld.release();
    lastAlone_ = geometry;
  }
  return g;
}

void GlbWriter::putVertices(int geometry, const VertexBlock& block) { welder_.putVertices(putTo(geometry), block); }

void GlbWriter::putVertex(int geometry, const Point3& position, const Point3& normal, std::uint32_t entry) {
  const WeldVertex corner{{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}, entry};
  // Checked before putTo, so a refused corner does not release another geometry's weld.
  refuseNonFinite(corner.position, 3);
  refuseNonFinite(corner.normal, 3);
  welder_.putVertex(putTo(geometry), corner);
}

void GlbWriter::putShapes(int geometry, const VertexBlock& block, std::uint32_t shapeVertices,
                          const std::uint32_t* shapeIndices, std::uint32_t indices) {
  welder_.putShapes(putTo(geometry), block, shapeVertices, shapeIndices, indices);
}

void GlbWriter::putInstances(int instances, const InstanceBlock& block) {
  GlbInstances& in = *model_.instances[static_cast<std::size_t>(instances)];
  // Tested before anything is spilled. One translation is three floats, 12 bytes, so a count of 3
  // allows 36.
  if (in.translations.size + block.translations.size() > in.count * 12) fault(kChanged);
  // The largest magnitudes, which the packed lists' mantissas hold.
  auto reach = [](const std::string& floats, double& largest) {
    for (std::size_t at = 0; at + 4 <= floats.size(); at += 4) {
      float v;
      std::memcpy(&v, floats.data() + at, 4);
      largest = std::max(largest, static_cast<double>(std::fabs(v)));
    }
  };
  // Rotations are not measured: they are packed as normalized quaternions, not with the
  // exponential filter.
  reach(block.translations, in.reach.translation);
  reach(block.scales, in.reach.scale);
  in.translations.put(spill_, block.translations);
  in.rotations.put(spill_, block.rotations);
  in.scales.put(spill_, block.scales);
}

// 14-bit steps over the box of all of a mesh's geometries, one step on
// every axis; the geometries packed one after another.
void GlbWriter::pack() {
  GlbModel& m = model_;
  m.meshSteps.assign(m.meshes.size(), {});
  std::vector<Bounds> box(m.meshes.size());
  std::vector<int> meshOf(m.geometries.size(), -1);
  std::vector<bool> instanced(m.geometries.size(), false);
  // The shapes drawn by instances normalized over one power of two past
  // their farthest coordinate, which every instance's scale takes.
  double unitStep = 1;
  for (const GlbPrimitive& p : m.primitives) {
    const GlbGeometry& g = m.geometryOf(p);
    if (!g.kept()) continue;
    if (m.meshes[static_cast<std::size_t>(p.mesh)].instances >= 0) {
      instanced[static_cast<std::size_t>(p.geometry)] = true;
      for (std::size_t k = 0; k < 3; ++k) {
        // A farthest coordinate of 3 raises the step from 1 through 2 to 4; one of 1 or less
        // leaves it. Scaling by a power of two changes only the exponent, so it adds no rounding
        // of its own.
        const double far = std::max(std::fabs(g.bounds.min[k]), std::fabs(g.bounds.max[k]));
        while (unitStep < far) unitStep *= 2;
      }
      // Left out of the mesh's box, so its node gets no translation or scale; the instances' own
      // scales carry the step.
      continue;
    }
    box[static_cast<std::size_t>(p.mesh)].take(g.bounds);
    meshOf[static_cast<std::size_t>(p.geometry)] = p.mesh;
  }
  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    const Bounds& b = box[i];
    // A mesh that draws nothing, or draws by instances, has an empty box and stays unquantized.
    if (!(b.min[0] <= b.max[0])) continue;
    PositionSteps& steps = m.meshSteps[i];
    steps.quantized = true;
    double extent = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      steps.origin[k] = b.min[k];
      // The widest axis sets the step for all three: a box of 10 by 4 by 2 has steps of 10 /
      // kMostStep.
      extent = std::max(extent, static_cast<double>(b.max[k]) - b.min[k]);
    }
    // A box that is a single point would give a step of 0; 1 keeps the node's scale usable.
    steps.step = extent > 0 ? extent / kMostStep : 1.0;
  }
  m.packed.clear();
  // Geometries left out stay null; the layout and finish pass them over by kept() before they look
  // at packed.
  m.packed.resize(m.geometries.size());
  // A second spill, as the welded lists are still read from the first while the packed ones are
  // made.
  packSpill_.emplace(dir_, file_.name());
  // Five lists a geometry where the welded lists were two: their buffers
  // within the same budget.
  packSpill_->bufferBytes = std::max<std::size_t>(4 << 10, 2 * spill_.bufferBytes / 5);
  for (std::size_t i = 0; i < m.geometries.size(); ++i) {
    GlbGeometry& g = *m.geometries[i];
    if (!g.kept()) continue;
    // No more vertices come once finish has begun, so the table is given back before the packing
    // needs memory.
    g.weld.release();
    const WeldedLists welded{spill_.file, g.vertexList,   g.indexList,    g.vertices,
                             g.indices,   g.form.normals, g.form.palette, g.parts};
    PositionSteps steps = meshOf[i] >= 0 ? m.meshSteps[static_cast<std::size_t>(meshOf[i])] : PositionSteps{};
    // Drawn by instances alone: its coordinates are stored as fractions of unitStep, from -1 to 1,
    // and packInstances gets the same unitStep for the scales.
    if (meshOf[i] < 0 && instanced[i]) {
      steps.normalized = true;
      steps.step = unitStep;
    }
    m.packed[i] = std::make_unique<PackedGeometry>(packGeometry(welded, g.shortIndices(), steps, *packSpill_,
                                                                packWorkers_, packOrderingBytes_, packRunTriangles_));
  }
  // The instances' corners within half a step of the box they draw, as a
  // packed mesh's corners are within half a step of its box.
  const Bounds& drawn = m.instanceDrawn;
  double extent = 0;
  for (std::size_t k = 0; k < 3; ++k) extent = std::max(extent, static_cast<double>(drawn.max[k]) - drawn.min[k]);
  m.packedInstances.clear();
  for (const auto& in : m.instances) {
    m.packedInstances.push_back(packInstances(spill_.file, in->translations, in->rotations, in->scales, in->count,
                                              in->reach, unitStep, extent / kMostStep / 2, *packSpill_));
  }
}

// The header and the JSON chunk first, then each list to its place.
void GlbWriter::finish() {
  // putInstances has refused too many, so this catches too few. It comes before the first write to
  // the file.
  for (const auto& in : model_.instances) {
    if (in->translations.size != in->count * 12) fault(kChanged);
  }
  if (model_.compress) pack();
  // Must follow pack, as the packed sizes decide the offsets.
  const GlbLayout layout = layOut(model_);
  std::string text = glbJson(model_, layout);
  text.append(roundUp4(text.size()) - text.size(), ' ');
  const bool withBin = layout.binBytes > 0;
  // For 1000 bytes of JSON the binary data starts at 12 + 8 + 1000 + 8 = 1028; without a binary
  // chunk the file ends at 1020.
  const std::uint64_t binStart = kHeaderBytes + kChunkHeaderBytes + text.size() + kChunkHeaderBytes;
  const std::uint64_t total = withBin ? binStart + layout.binBytes : binStart - kChunkHeaderBytes;
  // The length fields below are 32 bits wide, so the size is judged before the casts.
  if (total > kLargestGlb) glbTooLarge(file_.name());
  std::string front;
  putWord(front, kMagic);
  putWord(front, 2);
  // This length covers the whole file, while each chunk's covers its data without its 8-byte
  // header.
  putWord(front, static_cast<std::uint32_t>(total));
  putWord(front, static_cast<std::uint32_t>(text.size()));
  putWord(front, kJsonChunk);
  front += text;
  if (withBin) {
    putWord(front, static_cast<std::uint32_t>(layout.binBytes));
    putWord(front, kBinChunk);
  }
  file_.writeAt(0, front);
  for (std::size_t i = 0; i < model_.geometries.size(); ++i) {
    const GlbGeometry& g = *model_.geometries[i];
    if (!g.kept()) continue;
    const GeometryPlaces& at = layout.geometryPlaces[i];
    if (model_.compress) {
      const PackedGeometry& p = *model_.packed[i];
      p.positions.copyTo(file_, binStart + at.positions, packSpill_->file);
      // The conditions mirror Layout::packedGeometry: a list it skipped has no place, and its
      // offset of 0 would land on other data.
      if (g.form.normals) p.normals.copyTo(file_, binStart + at.normals, packSpill_->file);
      if (g.form.palette) p.coordinates.copyTo(file_, binStart + at.coordinates, packSpill_->file);
      p.indices.copyTo(file_, binStart + at.indices, packSpill_->file);
      continue;
    }
    // The same test as in Layout::geometry, which gave such a geometry room for one vertex a
    // corner and none for indices.
    if (g.smallerUnindexed()) {
      // Its table given back first: the copy's runs take its place.
      model_.geometries[i]->weld.release();
      copyCorners(file_, binStart + at.vertices, g.vertexList, g.indexList, g.vertexBytes(), spill_.file);
      continue;
    }
    g.vertexList.copyTo(file_, binStart + at.vertices, false, spill_.file);
    // shortIndices must give what it gave the layout, which counted 2 or 4 bytes an index by it.
    g.indexList.copyTo(file_, binStart + at.indices, g.shortIndices(), spill_.file);
  }
  for (std::size_t i = 0; i < model_.instances.size(); ++i) {
    const GlbInstances& in = *model_.instances[i];
    const InstancePlaces& at = layout.instancePlaces[i];
    if (model_.compress) {
      const PackedInstances& p = model_.packedInstances[i];
      p.translations.copyTo(file_, binStart + at.translations, packSpill_->file);
      p.rotations.copyTo(file_, binStart + at.rotations, packSpill_->file);
      p.scales.copyTo(file_, binStart + at.scales, packSpill_->file);
      continue;
    }
    in.translations.copyTo(file_, binStart + at.translations, false, spill_.file);
    in.rotations.copyTo(file_, binStart + at.rotations, false, spill_.file);
    in.scales.copyTo(file_, binStart + at.scales, false, spill_.file);
  }
  if (!layout.image.empty()) writeAligned(file_, binStart + layout.imageAt, layout.image);
}

}  // namespace morwenth
