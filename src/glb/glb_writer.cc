#include "glb/glb_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/failure.h"
#include "base/version.h"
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
// A .glb gives its length in 32 bits. Too large is a fault of the file being
// written, headed by its name, not of any input.
constexpr std::uint64_t kLargestFile = 0xffffffffu;
constexpr char kTooLarge[] =
    "the glTF file would pass 4 GiB, which a .glb cannot hold (-instances writes branches in 40 bytes each)";
// What all the lists' buffers hold together at most, whatever their number.
constexpr std::size_t kBufferBudget = 4 << 20;
constexpr std::uint64_t kFewestPartCorners = std::uint64_t{1} << 12;
// The most vertices a 16-bit index list reaches (its largest value is
// kept for primitive restart).
constexpr std::uint64_t kShortIndexVertices = 65535;
// How far ahead of a weld search its slot is fetched: enough searches to
// hide a trip to memory.
constexpr std::size_t kLookAhead = 16;

// The last guard before a number goes into the binary chunk: a glTF file
// holds no infinity or NaN, so one that got this far is a fault of the run,
// never a file a reader refuses.
void refuseNonFinite(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i]))
      fault("a vertex, normal or instance number that is not finite, which a glTF file cannot hold");
  }
}

void putFloats(std::string& to, const float* values, std::size_t count) {
  refuseNonFinite(values, count);
  const std::size_t at = to.size();
  to.resize(at + count * sizeof(float));
  std::memcpy(to.data() + at, values, count * sizeof(float));
}

void putWord(std::string& to, std::uint32_t v) {
  char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                   static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  to.append(bytes, 4);
}

std::uint64_t roundUp4(std::uint64_t n) { return (n + 3) / 4 * 4; }

// The JSON text.
class Json {
 public:
  std::string text;
  void raw(std::string_view s) { text.append(s); }
  void key(std::string_view k) {
    text.push_back('"');
    text.append(k);
    text.append("\":");
  }
  void string(std::string_view s) {
    text.push_back('"');
    for (const char c : s) {
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text.push_back('\\');
        text.push_back(c);
      } else if (u < 0x20 || u >= 0x80) {
        // Names come from files of older systems: anything but plain ASCII is
        // written as a code point of its own.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
        text.append(escaped);
      } else {
        text.push_back(c);
      }
    }
    text.push_back('"');
  }
  void whole(std::uint64_t n) { text.append(std::to_string(n)); }
  void whole(int n) { text.append(std::to_string(n)); }
  // A bound: a number that round-trips the float32 it is given (and any
  // reader that rounds it to float32 gets exactly that).
  void exact(float v) { number(static_cast<double>(v), "%.17g"); }
  void real(double v) { number(v, "%.9g"); }
  void reals(const double* v, int n) {
    raw("[");
    for (int i = 0; i < n; ++i) {
      if (i > 0) raw(",");
      real(v[i]);
    }
    raw("]");
  }
  void reals(const float* v, int n) {
    double d[4];
    for (int i = 0; i < n; ++i) d[i] = v[i];
    reals(d, n);
  }

 private:
  void number(double v, const char* format) {
    if (!std::isfinite(v)) fault("a number beyond what a glTF file can hold (" + std::to_string(v) + ")");
    char s[40];
    std::snprintf(s, sizeof s, format, v);
    text.append(s);
  }
};

}  // namespace

// The vertex as a geometry of `form` holds it: what the file does not hold
// keeps no vertices apart.
WeldVertex masked(const WeldVertex& corner, const VertexForm& form) {
  WeldVertex v = corner;
  if (!form.normals) v.normal[0] = v.normal[1] = v.normal[2] = 0;
  if (!form.palette) v.entry = 0;
  return v;
}

bool masks(const VertexForm& form) { return !form.normals || !form.palette; }

void VertexBlock::weldFor(const VertexForm& form) {
  table.clear();
  distinct.clear();
  hashes.clear();
  corners.clear();
  // Masked in place first, so that each is looked up where it lies.
  if (masks(form)) {
    for (WeldVertex& corner : vertices) corner = masked(corner, form);
  }
  for (const WeldVertex& v : vertices) {
    const std::uint64_t h = weldHash(v);
    bool added = false;
    corners.push_back(table.find(v, h, added));
    if (added) {
      distinct.push_back(v);
      hashes.push_back(h);
    }
  }
  welded = true;
}

void VertexBlock::put(const Point3& position, const Point3& normal, std::uint32_t entry) {
  WeldVertex v{{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}, entry};
  refuseNonFinite(v.position, 3);
  refuseNonFinite(v.normal, 3);
  vertices.push_back(v);
  ++count;
}

void InstanceBlock::put(const InstanceRecord& r) {
  const float translation[3] = {r.translation.x, r.translation.y, r.translation.z};
  const float scale[3] = {r.scale.x, r.scale.y, r.scale.z};
  putFloats(translations, translation, 3);
  putFloats(rotations, r.rotation.data(), 4);
  putFloats(scales, scale, 3);
  ++count;
}

// One list of the binary chunk as it is gathered: what its buffer held
// before is in the spill file, in pieces in order.
struct GlbWriter::Stream {
  struct Piece {
    std::uint64_t at, size;
  };
  std::vector<Piece> spilled;
  std::string buffer;
  std::uint64_t size = 0;

  void put(GlbWriter& w, std::string_view bytes) {
    size += bytes.size();
    w.binBytes_ += bytes.size();
    if (w.binBytes_ > kLargestFile) outputFault(w.file_.name(), kTooLarge);
    buffer.append(bytes);
    if (buffer.size() >= w.bufferBytes_) {
      spilled.push_back({w.spill_.append(buffer), buffer.size()});
      buffer.clear();
    }
  }
};

struct GlbWriter::Geometry {
  VertexForm form;
  Stream vertexList, indexList;
  VertexWeld weld;
  std::uint64_t vertices = 0, indices = 0;
  std::uint64_t partStart = 0;    // the number of the current part's first vertex
  std::uint64_t partCorners = 0;  // the most corners of a part
  std::uint64_t inPart = 0;       // corners in the current part
  Bounds bounds;
  bool kept() const { return indices > 0; }
  bool shortIndices() const { return vertices <= kShortIndexVertices; }
  std::size_t vertexBytes() const { return vertexBytesOf(form); }
};

struct GlbWriter::Mesh {
  std::string name;
  int instances = -1;
};

struct GlbWriter::Instances {
  int mesh = 0;
  std::uint64_t count = 0;
  Stream translations, rotations, scales;
};

GlbWriter::GlbWriter(TextWriter& file, std::string sceneName, const std::filesystem::path& dir)
    : file_(file), sceneName_(std::move(sceneName)), spill_(dir, file.name()) {}

GlbWriter::~GlbWriter() = default;

int GlbWriter::addMaterial(const GlbMaterial& material) {
  materials_.push_back(material);
  return static_cast<int>(materials_.size()) - 1;
}

int GlbWriter::addGeometry(const VertexForm& form) {
  auto g = std::make_unique<Geometry>();
  g->form = form;
  geometries_.push_back(std::move(g));
  return static_cast<int>(geometries_.size()) - 1;
}

int GlbWriter::addMesh(std::string name) {
  meshes_.push_back({std::move(name), -1});
  return static_cast<int>(meshes_.size()) - 1;
}

GeometryCounts GlbWriter::counts(int geometry) const {
  const Geometry& g = *geometries_[static_cast<std::size_t>(geometry)];
  return {g.vertices, g.indices};
}

std::uint64_t GlbWriter::partCorners(int geometry) const {
  return geometries_[static_cast<std::size_t>(geometry)]->partCorners;
}

void GlbWriter::addPrimitive(int mesh, int geometry, int material) { primitives_.push_back({mesh, geometry, material}); }

int GlbWriter::addInstances(int mesh, std::uint64_t count) {
  auto in = std::make_unique<Instances>();
  in->mesh = mesh;
  in->count = count;
  instances_.push_back(std::move(in));
  meshes_[static_cast<std::size_t>(mesh)].instances = static_cast<int>(instances_.size()) - 1;
  return static_cast<int>(instances_.size()) - 1;
}

void GlbWriter::setPalette(const std::vector<PaletteColour>& colours) {
  if (colours.empty() || colours.size() > 256) throw std::logic_error("a palette of 1 to 256 colours");
  palette_ = colours;
  paletteUv_.clear();
  for (std::size_t i = 0; i < colours.size(); ++i)
    paletteUv_.push_back(paletteCoordinates(static_cast<std::uint32_t>(i), colours.size()));
}

void GlbWriter::setCamera(const GlbCamera& camera) {
  camera_ = camera;
  hasCamera_ = true;
}

void GlbWriter::addLight(const GlbLight& light) { lights_.push_back(light); }

void GlbWriter::start() {
  started_ = true;
  std::uint64_t instanceBytes = 0;
  for (const auto& in : instances_) instanceBytes += in->count * 40;
  const std::size_t lists = 2 * geometries_.size() + 3 * instances_.size();
  bufferBytes_ = std::max<std::size_t>(4 << 10, std::min<std::size_t>(1 << 20, kBufferBudget / (lists + 1)));
  std::uint64_t sharing = 0;
  for (const auto& g : geometries_) sharing += g->form.alone ? 0 : 1;
  for (const auto& g : geometries_) {
    g->partCorners = g->form.partCorners > 0 ? g->form.partCorners
                     : g->form.alone       ? kWeldCorners
                                           : std::max(kFewestPartCorners, kWeldCorners / std::max<std::uint64_t>(1, sharing));
  }
  // Known now, so said before any is written.
  if (instanceBytes > kLargestFile) outputFault(file_.name(), kTooLarge);
}

GlbWriter::Geometry& GlbWriter::putTo(int geometry) {
  Geometry& g = *geometries_[static_cast<std::size_t>(geometry)];
  if (g.form.alone && lastAlone_ != geometry) {
    if (lastAlone_ >= 0) geometries_[static_cast<std::size_t>(lastAlone_)]->weld.release();
    lastAlone_ = geometry;
  }
  return g;
}

// A new part where the unit's corners would not fit in this one.
void GlbWriter::startUnit(Geometry& g, std::uint64_t corners) {
  if (g.inPart > 0 && g.inPart + corners > g.partCorners) {
    g.weld.clear();
    g.partStart = g.vertices;
    g.inPart = 0;
  }
  g.inPart += corners;
}

std::uint32_t GlbWriter::weld(Geometry& g, const WeldVertex& v, std::uint64_t hash) {
  bool added = false;
  const auto number = static_cast<std::uint32_t>(g.partStart + g.weld.find(v, hash, added));
  if (!added) return number;
  const std::size_t at = vertexBytes_.size();
  vertexBytes_.resize(at + g.vertexBytes());
  char* bytes = vertexBytes_.data() + at;
  std::memcpy(bytes, v.position, 12);
  std::size_t n = 12;
  if (g.form.normals) {
    std::memcpy(bytes + n, v.normal, 12);
    n += 12;
  }
  if (g.form.palette) {
    const std::array<std::uint16_t, 2> uv = v.entry < paletteUv_.size()
                                                ? paletteUv_[v.entry]
                                                : paletteCoordinates(v.entry, std::max<std::size_t>(1, palette_.size()));
    std::memcpy(bytes + n, uv.data(), 4);
  }
  g.bounds.take(Point3{v.position[0], v.position[1], v.position[2]});
  ++g.vertices;
  return number;
}

std::uint32_t GlbWriter::weldNext(Geometry& g, const std::vector<WeldVertex>& vertices,
                                  const std::vector<std::uint64_t>& hashes, std::size_t i) {
  if (i + kLookAhead < hashes.size()) g.weld.prefetch(hashes[i + kLookAhead]);
  return weld(g, vertices[i], hashes[i]);
}

void GlbWriter::flushVertices(Geometry& g) {
  if (vertexBytes_.empty()) return;
  g.vertexList.put(*this, vertexBytes_);
  vertexBytes_.clear();
}

void GlbWriter::putIndex(Geometry& g, std::uint32_t index) {
  g.indexList.put(*this, std::string_view(reinterpret_cast<const char*>(&index), 4));
  ++g.indices;
}

void GlbWriter::putVertices(int geometry, const VertexBlock& block) {
  Geometry& g = putTo(geometry);
  if (block.welded && (g.inPart == 0 || g.inPart + block.count <= g.partCorners) && block.count <= g.partCorners) {
    // The whole block in this part: its distinct vertices looked up in
    // the order of their first corners number them as its corners would.
    startUnit(g, block.count);
    numbers_.resize(block.distinct.size());
    for (std::size_t i = 0; i < block.distinct.size(); ++i) numbers_[i] = weldNext(g, block.distinct, block.hashes, i);
    flushVertices(g);
    indexBytes_.resize(block.corners.size() * 4);
    for (std::size_t i = 0; i < block.corners.size(); ++i) {
      const std::uint32_t number = numbers_[block.corners[i]];
      std::memcpy(indexBytes_.data() + 4 * i, &number, 4);
    }
    g.indexList.put(*this, indexBytes_);
    g.indices += block.corners.size();
    return;
  }
  // Corner by corner, their indices gathered.
  indexBytes_.clear();
  const std::vector<WeldVertex>& corners = hashCorners(block, g.form);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    startUnit(g, 1);
    const std::uint32_t number = weldNext(g, corners, cornerHashes_, i);
    indexBytes_.append(reinterpret_cast<const char*>(&number), 4);
  }
  flushVertices(g);
  flushIndices(g);
}

const std::vector<WeldVertex>& GlbWriter::hashCorners(const VertexBlock& block, const VertexForm& form) {
  const std::vector<WeldVertex>* corners = &block.vertices;
  if (masks(form)) {
    maskedCorners_.resize(block.vertices.size());
    for (std::size_t i = 0; i < block.vertices.size(); ++i) maskedCorners_[i] = masked(block.vertices[i], form);
    corners = &maskedCorners_;
  }
  cornerHashes_.resize(corners->size());
  for (std::size_t i = 0; i < corners->size(); ++i) cornerHashes_[i] = weldHash((*corners)[i]);
  return *corners;
}

void GlbWriter::flushIndices(Geometry& g) {
  g.indexList.put(*this, indexBytes_);
  g.indices += indexBytes_.size() / 4;
  indexBytes_.clear();
}

void GlbWriter::putVertex(int geometry, const Point3& position, const Point3& normal, std::uint32_t entry) {
  const WeldVertex corner{{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}, entry};
  refuseNonFinite(corner.position, 3);
  refuseNonFinite(corner.normal, 3);
  Geometry& g = putTo(geometry);
  startUnit(g, 1);
  const WeldVertex v = masked(corner, g.form);
  const std::uint32_t number = weld(g, v, weldHash(v));
  flushVertices(g);
  putIndex(g, number);
}

void GlbWriter::putShapes(int geometry, const VertexBlock& block, std::uint32_t shapeVertices,
                          const std::uint32_t* shapeIndices, std::uint32_t indices) {
  Geometry& g = putTo(geometry);
  numbers_.resize(shapeVertices);
  indexBytes_.clear();
  const std::vector<WeldVertex>& corners = hashCorners(block, g.form);
  for (std::size_t first = 0; first + shapeVertices <= corners.size(); first += shapeVertices) {
    startUnit(g, indices);
    for (std::uint32_t k = 0; k < shapeVertices; ++k) numbers_[k] = weldNext(g, corners, cornerHashes_, first + k);
    const std::size_t at = indexBytes_.size();
    indexBytes_.resize(at + 4 * std::size_t{indices});
    for (std::uint32_t i = 0; i < indices; ++i) std::memcpy(indexBytes_.data() + at + 4 * i, &numbers_[shapeIndices[i]], 4);
  }
  flushVertices(g);
  flushIndices(g);
}

void GlbWriter::putInstances(int instances, const InstanceBlock& block) {
  Instances& in = *instances_[static_cast<std::size_t>(instances)];
  if (in.translations.size + block.translations.size() > in.count * 12) fault(kChanged);
  in.translations.put(*this, block.translations);
  in.rotations.put(*this, block.rotations);
  in.scales.put(*this, block.scales);
  // A unit shape reaches at most 2 from its origin, scaled.
  const std::size_t n = block.scales.size() / 4;
  std::vector<float> t(block.translations.size() / 4), s(n);
  std::memcpy(t.data(), block.translations.data(), block.translations.size());
  std::memcpy(s.data(), block.scales.data(), block.scales.size());
  for (std::size_t i = 0; i + 2 < n; i += 3) {
    const float reach = 2 * std::max({std::fabs(s[i]), std::fabs(s[i + 1]), std::fabs(s[i + 2])});
    instanceReach_.take(Point3{t[i] - reach, t[i + 1] - reach, t[i + 2] - reach});
    instanceReach_.take(Point3{t[i] + reach, t[i + 1] + reach, t[i + 2] + reach});
  }
}

// Twice the distance from the camera to the farthest corner of what is
// drawn; some way past the near plane when nothing is.
double GlbWriter::farPlane() const {
  Bounds all = instanceReach_;
  for (const auto& g : geometries_) {
    if (g->kept()) all.take(g->bounds);
  }
  double farthest = 0;
  if (all.min[0] <= all.max[0]) {
    for (int corner = 0; corner < 8; ++corner) {
      double d2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double v = (corner >> k) & 1 ? all.max[static_cast<std::size_t>(k)] : all.min[static_cast<std::size_t>(k)];
        const double d = v - camera_.translation[static_cast<std::size_t>(k)];
        d2 += d * d;
      }
      farthest = std::max(farthest, std::sqrt(d2));
    }
  }
  return std::max(2 * farthest, 1000 * camera_.znear);
}

// The numbers glTF gives its kinds of data.
constexpr int kArrayBuffer = 34962;         // a bufferView of vertex attributes
constexpr int kElementArrayBuffer = 34963;  // a bufferView of indices
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kUnsignedShort = 5123;
constexpr int kByte = 5120;
constexpr int kTriangles = 4;               // a primitive's mode
constexpr int kNearest = 9728;
constexpr int kClampToEdge = 33071;

// The JSON of a file, one function an object of it: first the binary
// chunk's layout with the accessors and buffer views of what is kept
// (numbering them), then the document that refers to them by number.
class GlbWriter::JsonText {
 public:
  explicit JsonText(const GlbWriter& w) : w_(w) {}

  // Where each list goes in the binary chunk, and the palette's image.
  std::vector<std::uint64_t> vertexAt, indexAt, instanceAt;
  std::uint64_t imageAt = 0, binBytes = 0;
  std::string image;

  std::string document() {
    numberTheData();
    Json j;
    asset(j);
    extensions(j);
    const std::string nodes = nodeList();
    scene(j, nodes);
    camera(j);
    if (meshCount_ > 0) {
      j.raw(",\"meshes\":[");
      j.raw(meshText_);
      j.raw("]");
    }
    materials(j);
    textures(j);
    buffers(j);
    j.raw("}");
    return j.text;
  }

 private:
  bool drawsPalette() const {
    if (w_.palette_.empty()) return false;
    for (const Primitive& p : w_.primitives_) {
      if (w_.geometries_[static_cast<std::size_t>(p.geometry)]->kept() &&
          w_.materials_[static_cast<std::size_t>(p.material)].palette)
        return true;
    }
    return false;
  }

  // Keeps the primitives whose geometry is kept, and gives each geometry and
  // instance list its place, views and accessors.
  void numberTheData() {
    meshPrimitives_.assign(w_.meshes_.size(), {});
    for (const Primitive& p : w_.primitives_) {
      if (w_.geometries_[static_cast<std::size_t>(p.geometry)]->kept())
        meshPrimitives_[static_cast<std::size_t>(p.mesh)].push_back(&p);
    }
    geometryAccessor_.assign(w_.geometries_.size(), -1);
    vertexAt.assign(w_.geometries_.size(), 0);
    indexAt.assign(w_.geometries_.size(), 0);
    packedAt.assign(w_.geometries_.size(), {});
    for (std::size_t i = 0; i < w_.geometries_.size(); ++i) {
      const Geometry& g = *w_.geometries_[i];
      if (!g.kept()) continue;
      if (w_.compress_) {
        packedData(i, g);
        continue;
      }
      const auto stride = static_cast<int>(g.vertexBytes());
      vertexAt[i] = binBytes;
      const int v = view(place(g.vertexList.size), g.vertexList.size, stride, kArrayBuffer);
      geometryAccessor_[i] = accessor(v, 0, g.vertices, kFloat, "VEC3", &g.bounds);
      std::uint64_t offset = 12;
      if (g.form.normals) {
        accessor(v, offset, g.vertices, kFloat, "VEC3", nullptr);
        offset += 12;
      }
      if (g.form.palette) accessor(v, offset, g.vertices, kUnsignedShort, "VEC2", nullptr, true);
      const std::uint64_t indexBytes = g.indices * (g.shortIndices() ? 2 : 4);
      indexAt[i] = binBytes;
      accessor(view(place(indexBytes), indexBytes, 0, kElementArrayBuffer), 0, g.indices,
               g.shortIndices() ? kUnsignedShort : kUnsignedInt, "SCALAR", nullptr);
    }
    instanceAccessor_.assign(w_.instances_.size(), -1);
    for (std::size_t i = 0; i < w_.instances_.size(); ++i) {
      const Instances& in = *w_.instances_[i];
      instanceAt.push_back(binBytes);
      instanceAccessor_[i] =
          accessor(view(place(in.count * 12), in.count * 12, 0, 0), 0, in.count, kFloat, "VEC3", nullptr);
      accessor(view(place(in.count * 16), in.count * 16, 0, 0), 0, in.count, kFloat, "VEC4", nullptr);
      accessor(view(place(in.count * 12), in.count * 12, 0, 0), 0, in.count, kFloat, "VEC3", nullptr);
    }
    if (drawsPalette()) {
      image = paletteImage(w_.palette_);
      imageAt = binBytes;
      imageView_ = view(place(image.size()), image.size(), 0, 0);
    }
  }

  // A packed geometry's lists: each a view of the fallback buffer (which
  // holds nothing: the extension is required) unpacked from its bytes in
  // the binary chunk.
  void packedData(std::size_t i, const Geometry& g) {
    const PackedGeometry& p = *w_.packed_[i];
    auto packedView = [&](const PackedList& list, int target, const char* mode, const char* filter) {
      packedAt[i].push_back(binBytes);
      const std::uint64_t at = place(list.bytes.size());
      const std::uint64_t length = list.count * list.stride;
      const std::uint64_t fallback = fallbackBytes;
      fallbackBytes += roundUp4(length);
      Json v;
      if (views_ > 0) v.raw(",");
      v.raw("{\"buffer\":1,\"byteOffset\":");
      v.whole(fallback);
      v.raw(",\"byteLength\":");
      v.whole(length);
      if (target == kArrayBuffer) {
        v.raw(",\"byteStride\":");
        v.whole(std::uint64_t{list.stride});
      }
      v.raw(",\"target\":");
      v.whole(target);
      v.raw(",\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,\"byteOffset\":");
      v.whole(at);
      v.raw(",\"byteLength\":");
      v.whole(static_cast<std::uint64_t>(list.bytes.size()));
      v.raw(",\"byteStride\":");
      v.whole(std::uint64_t{list.stride});
      v.raw(",\"count\":");
      v.whole(list.count);
      v.raw(",\"mode\":\"");
      v.raw(mode);
      v.raw("\"");
      if (filter != nullptr) {
        v.raw(",\"filter\":\"");
        v.raw(filter);
        v.raw("\"");
      }
      v.raw("}}}");
      viewText_ += v.text;
      return views_++;
    };
    const bool quantized = p.positions.stride == 8;
    Bounds bounds;
    for (std::size_t k = 0; k < 3; ++k) {
      bounds.min[k] = static_cast<float>(p.min[k]);
      bounds.max[k] = static_cast<float>(p.max[k]);
    }
    geometryAccessor_[i] = accessor(packedView(p.positions, kArrayBuffer, "ATTRIBUTES", nullptr), 0, p.vertices,
                                    quantized ? kUnsignedShort : kFloat, "VEC3", &bounds);
    if (g.form.normals)
      accessor(packedView(p.normals, kArrayBuffer, "ATTRIBUTES", "OCTAHEDRAL"), 0, p.vertices, kByte, "VEC3", nullptr,
               true);
    if (g.form.palette)
      accessor(packedView(p.coordinates, kArrayBuffer, "ATTRIBUTES", nullptr), 0, p.vertices, kUnsignedShort, "VEC2",
               nullptr, true);
    accessor(packedView(p.indices, kElementArrayBuffer, "TRIANGLES", nullptr), 0, p.indices.count,
             p.indices.stride == 2 ? kUnsignedShort : kUnsignedInt, "SCALAR", nullptr);
  }

 public:
  std::vector<std::vector<std::uint64_t>> packedAt;  // where each packed list of a geometry goes
  std::uint64_t fallbackBytes = 0;

 private:
  // The next list's offset in the binary chunk, its room taken.
  std::uint64_t place(std::uint64_t bytes) {
    const std::uint64_t at = binBytes;
    binBytes += roundUp4(bytes);
    return at;
  }

  int view(std::uint64_t offset, std::uint64_t bytes, int stride, int target) {
    Json v;
    if (views_ > 0) v.raw(",");
    v.raw("{\"buffer\":0,\"byteOffset\":");
    v.whole(offset);
    v.raw(",\"byteLength\":");
    v.whole(bytes);
    if (stride > 0) {
      v.raw(",\"byteStride\":");
      v.whole(stride);
    }
    if (target > 0) {
      v.raw(",\"target\":");
      v.whole(target);
    }
    v.raw("}");
    viewText_ += v.text;
    return views_++;
  }

  int accessor(int viewNumber, std::uint64_t offset, std::uint64_t count, int componentType, std::string_view type,
               const Bounds* bounds, bool normalized = false) {
    Json a;
    if (accessors_ > 0) a.raw(",");
    a.raw("{\"bufferView\":");
    a.whole(viewNumber);
    if (offset > 0) {
      a.raw(",\"byteOffset\":");
      a.whole(offset);
    }
    a.raw(",\"componentType\":");
    a.whole(componentType);
    if (normalized) a.raw(",\"normalized\":true");
    a.raw(",\"count\":");
    a.whole(count);
    a.raw(",\"type\":\"");
    a.raw(type);
    a.raw("\"");
    if (bounds != nullptr) {
      for (int side = 0; side < 2; ++side) {
        a.raw(side == 0 ? ",\"min\":[" : ",\"max\":[");
        const Point3& v = side == 0 ? bounds->min : bounds->max;
        for (int k = 0; k < 3; ++k) {
          if (k > 0) a.raw(",");
          a.exact(v[static_cast<std::size_t>(k)]);
        }
        a.raw("]");
      }
    }
    a.raw("}");
    accessorText_ += a.text;
    return accessors_++;
  }

  void asset(Json& j) const {
    j.raw("{\"asset\":{\"version\":\"2.0\",\"generator\":\"MorWenth ");
    j.raw(kVersion);
    j.raw("\"}");
  }

  // The extensions used and required, and the lights.
  void extensions(Json& j) const {
    const bool instanced = !w_.instances_.empty();
    std::string required;
    if (instanced) required += ",\"EXT_mesh_gpu_instancing\"";
    if (w_.compress_) required += ",\"KHR_mesh_quantization\",\"EXT_meshopt_compression\"";
    j.raw(",\"extensionsUsed\":[\"KHR_lights_punctual\"");
    j.raw(required);
    j.raw("]");
    if (!required.empty()) {
      j.raw(",\"extensionsRequired\":[");
      j.raw(std::string_view(required).substr(1));
      j.raw("]");
    }
    j.raw(",\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[");
    for (std::size_t i = 0; i < w_.lights_.size(); ++i) {
      const GlbLight& l = w_.lights_[i];
      if (i > 0) j.raw(",");
      j.raw("{\"name\":");
      j.string(l.name);
      j.raw(",\"type\":\"point\",\"color\":");
      j.reals(l.colour.data(), 3);
      j.raw(",\"intensity\":");
      j.real(l.intensity);
      j.raw("}");
    }
    j.raw("]}}");
  }

  // The nodes: the camera, the lights, then one for each mesh kept (whose
  // text is gathered on the way).
  std::string nodeList() {
    std::string nodes;
    auto node = [&](const std::string& text) {
      if (nodeCount_ > 0) nodes += ",";
      nodes += text;
      ++nodeCount_;
    };
    if (w_.hasCamera_) node(cameraNode());
    for (std::size_t i = 0; i < w_.lights_.size(); ++i) node(lightNode(i));
    for (std::size_t m = 0; m < w_.meshes_.size(); ++m) {
      if (meshPrimitives_[m].empty()) continue;
      meshText_ += meshObject(m);
      node(meshNode(m, meshCount_++));
    }
    return nodes;
  }

  std::string cameraNode() const {
    Json n;
    n.raw("{\"name\":");
    n.string(w_.camera_.name);
    n.raw(",\"camera\":0,\"translation\":");
    n.reals(w_.camera_.translation.data(), 3);
    n.raw(",\"rotation\":");
    n.reals(w_.camera_.rotation.data(), 4);
    n.raw("}");
    return n.text;
  }

  std::string lightNode(std::size_t i) const {
    Json n;
    n.raw("{\"name\":");
    n.string(w_.lights_[i].name);
    n.raw(",\"translation\":");
    n.reals(w_.lights_[i].position.data(), 3);
    n.raw(",\"extensions\":{\"KHR_lights_punctual\":{\"light\":");
    n.whole(i);
    n.raw("}}}");
    return n.text;
  }

  std::string meshObject(std::size_t m) const {
    Json t;
    if (meshCount_ > 0) t.raw(",");
    t.raw("{\"name\":");
    t.string(w_.meshes_[m].name);
    t.raw(",\"primitives\":[");
    bool first = true;
    for (const Primitive* p : meshPrimitives_[m]) {
      if (!first) t.raw(",");
      first = false;
      primitive(t, *p);
    }
    t.raw("]}");
    return t.text;
  }

  void primitive(Json& t, const Primitive& p) const {
    const auto g = static_cast<std::size_t>(p.geometry);
    const Geometry& geometry = *w_.geometries_[g];
    int a = geometryAccessor_[g];
    t.raw("{\"attributes\":{\"POSITION\":");
    t.whole(a++);
    if (geometry.form.normals) {
      t.raw(",\"NORMAL\":");
      t.whole(a++);
    }
    if (geometry.form.palette) {
      t.raw(",\"TEXCOORD_0\":");
      t.whole(a++);
    }
    t.raw("},\"indices\":");
    t.whole(a);
    t.raw(",\"material\":");
    t.whole(p.material);
    t.raw(",\"mode\":");
    t.whole(kTriangles);
    t.raw("}");
  }

  std::string meshNode(std::size_t m, int meshNumber) const {
    Json n;
    n.raw("{\"name\":");
    n.string(w_.meshes_[m].name);
    n.raw(",\"mesh\":");
    n.whole(meshNumber);
    const PositionSteps& steps = w_.meshSteps_.empty() ? PositionSteps{} : w_.meshSteps_[m];
    if (steps.quantized) {
      n.raw(",\"translation\":");
      n.reals(steps.origin.data(), 3);
      const double scale[3] = {steps.step, steps.step, steps.step};
      n.raw(",\"scale\":");
      n.reals(scale, 3);
    }
    if (w_.meshes_[m].instances >= 0) {
      const int a = instanceAccessor_[static_cast<std::size_t>(w_.meshes_[m].instances)];
      n.raw(",\"extensions\":{\"EXT_mesh_gpu_instancing\":{\"attributes\":{\"TRANSLATION\":");
      n.whole(a);
      n.raw(",\"ROTATION\":");
      n.whole(a + 1);
      n.raw(",\"SCALE\":");
      n.whole(a + 2);
      n.raw("}}}");
    }
    n.raw("}");
    return n.text;
  }

  void scene(Json& j, const std::string& nodes) const {
    j.raw(",\"scene\":0,\"scenes\":[{\"name\":");
    j.string(w_.sceneName_);
    j.raw(",\"nodes\":[");
    for (int i = 0; i < nodeCount_; ++i) {
      if (i > 0) j.raw(",");
      j.whole(i);
    }
    j.raw("]}],\"nodes\":[");
    j.raw(nodes);
    j.raw("]");
  }

  void camera(Json& j) const {
    if (!w_.hasCamera_) return;
    j.raw(",\"cameras\":[{\"name\":");
    j.string(w_.camera_.name);
    j.raw(",\"type\":\"perspective\",\"perspective\":{\"yfov\":");
    j.real(w_.camera_.yfov);
    j.raw(",\"aspectRatio\":");
    j.real(w_.camera_.aspectRatio);
    j.raw(",\"znear\":");
    j.real(w_.camera_.znear);
    j.raw(",\"zfar\":");
    j.real(w_.farPlane());
    j.raw("}}]");
  }

  void materials(Json& j) const {
    if (w_.materials_.empty()) return;
    j.raw(",\"materials\":[");
    for (std::size_t i = 0; i < w_.materials_.size(); ++i) {
      if (i > 0) j.raw(",");
      material(j, w_.materials_[i], imageView_ >= 0);
    }
    j.raw("]");
  }

  static void material(Json& j, const GlbMaterial& m, bool palette) {
    const bool textured = palette && m.palette;
    j.raw("{\"name\":");
    j.string(m.name);
    j.raw(",\"pbrMetallicRoughness\":{\"baseColorFactor\":");
    const float base[4] = {m.baseColour[0], m.baseColour[1], m.baseColour[2], 1};
    j.reals(base, 4);
    if (textured) j.raw(",\"baseColorTexture\":{\"index\":0}");
    j.raw(",\"metallicFactor\":");
    j.real(m.metallic);
    j.raw(",\"roughnessFactor\":");
    j.real(m.roughness);
    j.raw("}");
    if (textured) j.raw(",\"emissiveTexture\":{\"index\":0}");
    j.raw(",\"emissiveFactor\":");
    j.reals(m.emissive.data(), 3);
    if (m.doubleSided) j.raw(",\"doubleSided\":true");
    j.raw("}");
  }

  // The palette, sampled at the nearest pixel.
  void textures(Json& j) const {
    if (imageView_ < 0) return;
    j.raw(",\"samplers\":[{\"magFilter\":");
    j.whole(kNearest);
    j.raw(",\"minFilter\":");
    j.whole(kNearest);
    j.raw(",\"wrapS\":");
    j.whole(kClampToEdge);
    j.raw(",\"wrapT\":");
    j.whole(kClampToEdge);
    j.raw("}],\"images\":[{\"name\":\"Palette\",\"bufferView\":");
    j.whole(imageView_);
    j.raw(",\"mimeType\":\"image/png\"}],\"textures\":[{\"sampler\":0,\"source\":0}]");
  }

  // The accessors, buffer views and the one buffer.
  void buffers(Json& j) const {
    if (views_ == 0) return;
    if (accessors_ > 0) {
      j.raw(",\"accessors\":[");
      j.raw(accessorText_);
      j.raw("]");
    }
    j.raw(",\"bufferViews\":[");
    j.raw(viewText_);
    j.raw("],\"buffers\":[{\"byteLength\":");
    j.whole(binBytes);
    j.raw("}");
    if (fallbackBytes > 0) {
      j.raw(",{\"byteLength\":");
      j.whole(fallbackBytes);
      j.raw(",\"extensions\":{\"EXT_meshopt_compression\":{\"fallback\":true}}}");
    }
    j.raw("]");
  }

  const GlbWriter& w_;
  std::vector<std::vector<const Primitive*>> meshPrimitives_;
  std::vector<int> geometryAccessor_, instanceAccessor_;
  std::string accessorText_, viewText_, meshText_;
  int accessors_ = 0, views_ = 0, nodeCount_ = 0, meshCount_ = 0, imageView_ = -1;
};

// A list from the spill file and its buffer to `at` in the file, its
// indices made 16 bits on the way where `narrow`; zeros to the next
// multiple of 4.
void GlbWriter::copyStream(const Stream& s, std::uint64_t at, bool narrow) {
  constexpr std::size_t kCopyBytes = 1 << 20;
  std::string chunk, out;
  auto put = [&](std::string_view bytes) {
    if (!narrow) {
      file_.writeAt(at, bytes);
      at += bytes.size();
      return;
    }
    out.resize(bytes.size() / 2);
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      std::uint32_t v;
      std::memcpy(&v, bytes.data() + i, 4);
      const auto h = static_cast<std::uint16_t>(v);
      std::memcpy(out.data() + i / 2, &h, 2);
    }
    file_.writeAt(at, out);
    at += out.size();
  };
  for (const Stream::Piece& p : s.spilled) {
    for (std::uint64_t done = 0; done < p.size; done += kCopyBytes) {
      chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBytes, p.size - done)));
      spill_.read(p.at + done, chunk.size(), chunk.data());
      put(chunk);
    }
  }
  put(s.buffer);
  const std::uint64_t written = narrow ? s.size / 2 : s.size;
  if (written % 4 != 0) file_.writeAt(at, std::string(4 - written % 4, '\0'));
}

// A list from the spill file and its buffer, whole, to `to` (its size).
void GlbWriter::readStream(const Stream& s, char* to) const {
  std::uint64_t at = 0;
  for (const Stream::Piece& p : s.spilled) {
    spill_.read(p.at, p.size, to + at);
    at += p.size;
  }
  if (!s.buffer.empty()) std::memcpy(to + at, s.buffer.data(), s.buffer.size());
}

// Each mesh drawn without instances takes 14-bit steps over the box of all
// its geometries, one step on every axis; then each geometry is packed, one
// after another.
void GlbWriter::pack() {
  meshSteps_.assign(meshes_.size(), {});
  std::vector<Bounds> box(meshes_.size());
  std::vector<int> meshOf(geometries_.size(), -1);
  for (const Primitive& p : primitives_) {
    const Geometry& g = *geometries_[static_cast<std::size_t>(p.geometry)];
    if (!g.kept() || meshes_[static_cast<std::size_t>(p.mesh)].instances >= 0) continue;
    box[static_cast<std::size_t>(p.mesh)].take(g.bounds);
    meshOf[static_cast<std::size_t>(p.geometry)] = p.mesh;
  }
  for (std::size_t m = 0; m < meshes_.size(); ++m) {
    const Bounds& b = box[m];
    if (!(b.min[0] <= b.max[0])) continue;
    PositionSteps& steps = meshSteps_[m];
    steps.quantized = true;
    double extent = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      steps.origin[k] = b.min[k];
      extent = std::max(extent, static_cast<double>(b.max[k]) - b.min[k]);
    }
    steps.step = extent > 0 ? extent / kMostStep : 1.0;
  }
  packed_.clear();
  packed_.resize(geometries_.size());
  for (std::size_t i = 0; i < geometries_.size(); ++i) {
    Geometry& g = *geometries_[i];
    if (!g.kept()) continue;
    g.weld.release();
    std::vector<std::uint32_t> indices(g.indices);
    readStream(g.indexList, reinterpret_cast<char*>(indices.data()));
    auto vertices = [&] {
      std::string bytes(g.vertexList.size, '\0');
      readStream(g.vertexList, bytes.data());
      return bytes;
    };
    const PositionSteps steps = meshOf[i] >= 0 ? meshSteps_[static_cast<std::size_t>(meshOf[i])] : PositionSteps{};
    packed_[i] = std::make_unique<PackedGeometry>(packGeometry(vertices, g.vertices, g.form.normals, g.form.palette,
                                                               std::move(indices), g.shortIndices(), steps,
                                                               packWorkers_));
  }
}

void GlbWriter::finish() {
  for (const auto& in : instances_) {
    if (in->translations.size != in->count * 12) fault(kChanged);
  }
  if (compress_) pack();
  JsonText layout(*this);
  std::string text = layout.document();
  text.append(roundUp4(text.size()) - text.size(), ' ');
  const bool withBin = layout.binBytes > 0;
  const std::uint64_t binStart = kHeaderBytes + kChunkHeaderBytes + text.size() + kChunkHeaderBytes;
  const std::uint64_t total = withBin ? binStart + layout.binBytes : binStart - kChunkHeaderBytes;
  if (total > kLargestFile) outputFault(file_.name(), kTooLarge);
  std::string front;
  putWord(front, kMagic);
  putWord(front, 2);
  putWord(front, static_cast<std::uint32_t>(total));
  putWord(front, static_cast<std::uint32_t>(text.size()));
  putWord(front, kJsonChunk);
  front += text;
  if (withBin) {
    putWord(front, static_cast<std::uint32_t>(layout.binBytes));
    putWord(front, kBinChunk);
  }
  file_.writeAt(0, front);
  for (std::size_t i = 0; i < geometries_.size(); ++i) {
    const Geometry& g = *geometries_[i];
    if (!g.kept()) continue;
    if (compress_) {
      const PackedGeometry& p = *packed_[i];
      std::size_t list = 0;
      for (const PackedList* l : {&p.positions, &p.normals, &p.coordinates, &p.indices}) {
        if (l->count == 0) continue;
        std::string bytes = l->bytes;
        bytes.append(roundUp4(bytes.size()) - bytes.size(), '\0');
        file_.writeAt(binStart + layout.packedAt[i][list++], bytes);
      }
      continue;
    }
    copyStream(g.vertexList, binStart + layout.vertexAt[i], false);
    copyStream(g.indexList, binStart + layout.indexAt[i], g.shortIndices());
  }
  for (std::size_t i = 0; i < instances_.size(); ++i) {
    const Instances& in = *instances_[i];
    std::uint64_t at = binStart + layout.instanceAt[i];
    for (const Stream* s : {&in.translations, &in.rotations, &in.scales}) {
      copyStream(*s, at, false);
      at += roundUp4(s->size);
    }
  }
  if (!layout.image.empty()) {
    std::string image = layout.image;
    image.append(roundUp4(image.size()) - image.size(), '\0');
    file_.writeAt(binStart + layout.imageAt, image);
  }
}

}  // namespace morwenth
