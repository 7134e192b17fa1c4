/*
 * Writes a binary glTF file whose JSON stands in front of the data but depends on it. Materials,
 * geometries, meshes, instances, camera and lights are declared first; start() then reserves room
 * for the JSON at its longest and gives lists of known size their offsets. The put methods stream
 * bytes to their places through a buffer for each range, while growing geometries are stacked
 * behind the known lists, one after another. finish() flushes, checks the counts, and writes
 * header and JSON last into the reserved room. The numbers returned by the add methods are the
 * handles that the other calls take.
 */
#include "gltf/glb_writer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/failure.h"
#include "base/version.h"

namespace morwenth {

namespace {

constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr std::uint64_t kHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
// The lists were counted in an earlier pass over the same input: when they
// do not fill their room, the input changed in between.
constexpr char kChanged[] = "the input file changed while it was read (its objects no longer match their count)";
// A .glb gives its length in 32 bits. Too large is a fault of the file being
// written, headed by its name, not of any input.
constexpr std::uint64_t kLargestFile = 0xffffffffu;
constexpr char kTooLarge[] =
    "the glTF file would pass 4 GiB, which a .glb cannot hold (-instances writes branches in 40 bytes each)";
// What all the ranges' buffers hold together at most, whatever their number.
constexpr std::size_t kBufferBudget = 4 << 20;

// The last guard before a number goes into the binary chunk: a glTF file
// holds no infinity or NaN, so one that got this far is a fault of the run,
// never a file a reader refuses.
void refuseNonFinite(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i]))
      fault("a vertex, normal or instance number that is not finite, which a glTF file cannot hold");
  }
}

// The check comes first, so a refused value leaves the string as it was. The bytes are copied in
// the host's order, which has to be little-endian as glTF's buffers are.
void putFloats(std::string& to, const float* values, std::size_t count) {
  refuseNonFinite(values, count);
  const std::size_t at = to.size();
  to.resize(at + count * sizeof(float));
  std::memcpy(to.data() + at, values, count * sizeof(float));
}

// Low byte first whatever the host: kMagic comes out as 67 6C 54 46, the letters g, l, T, F.
void putWord(std::string& to, std::uint32_t v) {
  char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                   static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  to.append(bytes, 4);
}

std::uint64_t roundUp4(std::uint64_t n) { return (n + 3) / 4 * 4; }

// The JSON text, with every number at its widest when only its length is
// wanted.
class Json {
 public:
  // The widest form only has to be at least as long as the final text; its runs of zeros are not
  // valid JSON and only their length is used.
  explicit Json(bool widest) : widest_(widest) {}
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
  // A number known before the data: the same in both forms (a number of an
  // item left out later only gets smaller).
  void whole(std::uint64_t n) { text.append(std::to_string(n)); }
  void whole(int n) { text.append(std::to_string(n)); }
  // A number the data decides (counts, lengths, offsets).
  void late(std::uint64_t n) {
    // The largest 64-bit number, 18446744073709551615, has 20 digits.
    if (widest_) {
      text.append(20, '0');
      return;
    }
    whole(n);
  }
  // A bound the data decides: a number that round-trips the float32 it is
  // given (and any reader that rounds it to float32 gets exactly that).
  void exact(float v) {
    // 17 digits with sign, point and exponent take at most 24 characters: 1 + 1 + 1 + 16, and 5
    // for an exponent such as e-308.
    if (widest_) {
      text.append(24, '0');
      return;
    }
    number(static_cast<double>(v), "%.17g");
  }
  // Nine significant digits are enough to bring back a float32 unchanged.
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
    // The formatting below would write inf or nan, which JSON has no form for.
    if (!std::isfinite(v)) fault("a number beyond what a glTF file can hold (" + std::to_string(v) + ")");
    char s[40];
    std::snprintf(s, sizeof s, format, v);
    text.append(s);
  }
  bool widest_;
};

}  // namespace

// Position then normal, 24 bytes a vertex, the interleaving that kPositionOffset and kNormalOffset
// describe to the reader. The block keeps its own bounds, so putVertices can merge them in one
// step instead of decoding the bytes.
void VertexBlock::put(const Vec3f& position, const Vec3f& normal) {
  const float v[6] = {position[0], position[1], position[2], normal[0], normal[1], normal[2]};
  putFloats(bytes, v, 6);
  bounds.take(position);
  ++count;
}

// Three separate lists of 12, 16 and 12 bytes a record, because each becomes a packed buffer view
// of its own.
void InstanceBlock::put(const InstanceRecord& r) {
  putFloats(translations, r.translation.data(), 3);
  putFloats(rotations, r.rotation.data(), 4);
  putFloats(scales, r.scale.data(), 3);
  ++count;
}

// A stretch of the binary chunk and the buffer that fills it.
struct GlbWriter::Range {
  std::uint64_t offset = 0;      // in the binary chunk
  std::uint64_t size = 0;        // kGrowing until a growing range is done
  std::uint64_t written = 0;     // put so far, buffered or not
  std::uint64_t flushed = 0;     // of which in the file
  std::string buffer;

  // After a call, written equals flushed plus the buffer's size, and flushed alone decides where
  // the next write lands. With a 4096-byte limit and 4000 bytes buffered, 96 more do not stay
  // under it: the 4000 are written first and the 96 start the buffer anew.
  void put(GlbWriter& w, std::string_view bytes) {
    // A list of known size must not run into its neighbour, so an excess is stopped before it is
    // buffered or written.
    if (size != kGrowing && written + bytes.size() > size) fault(kChanged);
    written += bytes.size();
    if (buffer.size() + bytes.size() < w.bufferBytes_) {
      buffer.append(bytes);
      return;
    }
    flush(w);
    if (bytes.size() >= w.bufferBytes_) {
      w.file_.writeAt(w.binStart() + offset + flushed, bytes);
      flushed += bytes.size();
    } else {
      buffer.append(bytes);
    }
  }
  void flush(GlbWriter& w) {
    if (buffer.empty()) return;
    w.file_.writeAt(w.binStart() + offset + flushed, buffer);
    flushed += buffer.size();
    buffer.clear();
  }
};

struct GlbWriter::Geometry {
  std::uint64_t vertices = 0, indices = 0;
  bool growing = false;
  bool done = false;  // a growing geometry another one came after
  Range vertexRange, indexRange;
  Bounds bounds;
  // Counted from the bytes put, buffered ones included, so it can be asked between puts.
  std::uint64_t vertexCount() const { return vertexRange.written / kVertexBytes; }
  // A growing geometry that received nothing is left out of the JSON, as is a declared one with no
  // vertices. A declared count is trusted here because finish() checks first that it was filled.
  bool kept() const { return vertexCount() > 0 || (!growing && vertices > 0); }
};

struct GlbWriter::Mesh {
  std::string name;
  // An index into instances_, or -1 for a mesh that its node draws once.
  int instances = -1;
};

struct GlbWriter::Instances {
  int mesh = 0;
  std::uint64_t count = 0;
  Range translations, rotations, scales;
};

GlbWriter::GlbWriter(TextWriter& file, std::string sceneName) : file_(file), sceneName_(std::move(sceneName)) {}

// Defaulted here because deleting the owned Geometry and Instances needs their full definitions.
GlbWriter::~GlbWriter() = default;

int GlbWriter::addMaterial(const GlbMaterial& material) {
  materials_.push_back(material);
  return static_cast<int>(materials_.size()) - 1;
}

int GlbWriter::addGeometry(std::uint64_t vertices, std::uint64_t indices) {
  auto g = std::make_unique<Geometry>();
  g->vertices = vertices;
  g->indices = indices;
  g->growing = vertices == kGrowing;
  // A growing geometry is drawn as plain runs of three vertices, so it needs no indices.
  if (g->growing && indices > 0) throw std::logic_error("a growing geometry has no index list");
  geometries_.push_back(std::move(g));
  return static_cast<int>(geometries_.size()) - 1;
}

int GlbWriter::addMesh(std::string name) {
  meshes_.push_back({std::move(name), -1});
  return static_cast<int>(meshes_.size()) - 1;
}

void GlbWriter::addPrimitive(int mesh, int geometry, int material) { primitives_.push_back({mesh, geometry, material}); }

int GlbWriter::addInstances(int mesh, std::uint64_t count) {
  auto in = std::make_unique<Instances>();
  in->mesh = mesh;
  in->count = count;
  instances_.push_back(std::move(in));
  // The mesh's node finds its instances through this link, so a mesh has one list, the last one
  // added.
  meshes_[static_cast<std::size_t>(mesh)].instances = static_cast<int>(instances_.size()) - 1;
  return static_cast<int>(instances_.size()) - 1;
}

void GlbWriter::setCamera(const GlbCamera& camera) {
  camera_ = camera;
  hasCamera_ = true;
}

void GlbWriter::addLight(const GlbLight& light) { lights_.push_back(light); }

// Hands the range the next free stretch: with binEnd_ at 100, 48 bytes go to 100 and the next
// range to 148.
void GlbWriter::lay(Range& range, std::uint64_t bytes) {
  range.offset = binEnd_;
  range.size = bytes;
  binEnd_ += roundUp4(bytes);
}

// All declarations have to be in before this call, since the JSON's room is measured once and the
// data's place in the file rests on it. Growing geometries get no offset yet.
void GlbWriter::start() {
  started_ = true;
  jsonRoom_ = roundUp4(json(true).size());
  std::size_t ranges = 0;
  for (auto& g : geometries_) {
    if (g->growing) continue;
    lay(g->vertexRange, g->vertices * kVertexBytes);
    lay(g->indexRange, g->indices * 4);
    ranges += 2;
  }
  for (auto& in : instances_) {
    lay(in->translations, in->count * 12);
    lay(in->rotations, in->count * 16);
    lay(in->scales, in->count * 12);
    ranges += 3;
  }
  // The extra share is for growing geometry, which is not counted above. With 5 ranges a buffer
  // holds 4194304 / 6 = 699050 bytes; with 2 the share of 1398101 is cut to 1 MiB.
  bufferBytes_ = std::max<std::size_t>(4 << 10, std::min<std::size_t>(1 << 20, kBufferBudget / (ranges + 1)));
  // Known now for the lists of known size, so said before any is written.
  if (binStart() + binEnd_ > kLargestFile) outputFault(file_.name(), kTooLarge);
}

// A JSON room of 1000 puts the data at 12 + 8 + 1000 + 8 = 1028. The second chunk header is
// counted even when no data follows, which finish() takes off again.
std::uint64_t GlbWriter::binStart() const { return kHeaderBytes + kChunkHeaderBytes + jsonRoom_ + kChunkHeaderBytes; }

// Growing geometries share the tail of the chunk, so only one can be open. Putting to another
// closes the current one for good: its size becomes final and the next starts behind it, at 1072
// if it began at 1000 and took three vertices of 24 bytes.
GlbWriter::Range& GlbWriter::openGrowing(int geometry) {
  Geometry& g = *geometries_[static_cast<std::size_t>(geometry)];
  if (!g.growing) return g.vertexRange;
  if (growing_ == geometry) return g.vertexRange;
  if (g.done) throw std::logic_error("a growing geometry put to again");
  if (growing_ >= 0) {
    Geometry& before = *geometries_[static_cast<std::size_t>(growing_)];
    before.done = true;
    // The closed range may still hold buffered bytes; its offset no longer moves, so finish() can
    // flush them later.
    before.vertexRange.size = before.vertexRange.written;
    binEnd_ += roundUp4(before.vertexRange.written);
  }
  growing_ = geometry;
  g.vertexRange.offset = binEnd_;
  g.vertexRange.size = kGrowing;
  return g.vertexRange;
}

void GlbWriter::putVertices(int geometry, const VertexBlock& block) {
  // An empty block must not reach openGrowing, where it could close the geometry now being filled.
  if (block.count == 0) return;
  openGrowing(geometry).put(*this, block.bytes);
  geometries_[static_cast<std::size_t>(geometry)]->bounds.take(block.bounds);
}

void GlbWriter::putVertex(int geometry, const Vec3f& position, const Vec3f& normal) {
  const float v[6] = {position[0], position[1], position[2], normal[0], normal[1], normal[2]};
  // These floats bypass putFloats, so they are checked here; a block's were checked when it was
  // filled.
  refuseNonFinite(v, 6);
  openGrowing(geometry).put(*this, std::string_view(reinterpret_cast<const char*>(v), sizeof v));
  geometries_[static_cast<std::size_t>(geometry)]->bounds.take(position);
}

// A growing geometry's index range has size 0, so Range::put refuses indices for one.
void GlbWriter::putIndices(int geometry, const std::uint32_t* indices, std::size_t count) {
  geometries_[static_cast<std::size_t>(geometry)]->indexRange.put(
      *this, std::string_view(reinterpret_cast<const char*>(indices), count * 4));
}

// The three lists advance together, so that number n of each describes the same instance.
void GlbWriter::putInstances(int instances, const InstanceBlock& block) {
  Instances& in = *instances_[static_cast<std::size_t>(instances)];
  in.translations.put(*this, block.translations);
  in.rotations.put(*this, block.rotations);
  in.scales.put(*this, block.scales);
}

std::uint64_t GlbWriter::vertexCount(int geometry) const {
  return geometries_[static_cast<std::size_t>(geometry)]->vertexCount();
}

// The numbers glTF gives its kinds of data.
constexpr int kArrayBuffer = 34962;         // a bufferView of vertex attributes
constexpr int kElementArrayBuffer = 34963;  // a bufferView of indices
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kTriangles = 4;               // a primitive's mode
constexpr int kPositionOffset = 0, kNormalOffset = 12;  // in an interleaved vertex

// The JSON of a file, one function an object of it: first the accessors and
// buffer views of what is kept (numbering them), then the document that
// refers to them by number.
class GlbWriter::JsonText {
 public:
  JsonText(const GlbWriter& w, bool widest) : w_(w), widest_(widest) {}

  // Meant for one call per object, as the counters and gathered texts are not reset. The order
  // matters: primitives refer to accessor numbers that numberTheData gives out, and nodeList both
  // counts the nodes that scene() lists and fills meshText_ for the meshes array.
  std::string document() {
    numberTheData();
    Json j(widest_);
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
    buffers(j);
    j.raw("}");
    return j.text;
  }

 private:
  // Keeps the primitives whose geometry is kept, and gives each geometry and
  // instance list its accessors.
  void numberTheData() {
    meshPrimitives_.assign(w_.meshes_.size(), {});
    for (const Primitive& p : w_.primitives_) {
      // When measuring, everything is kept, because what will be left out is known only after the
      // data.
      if (widest_ || w_.geometries_[static_cast<std::size_t>(p.geometry)]->kept())
        meshPrimitives_[static_cast<std::size_t>(p.mesh)].push_back(&p);
    }
    geometryAccessor_.assign(w_.geometries_.size(), -1);
    for (std::size_t i = 0; i < w_.geometries_.size(); ++i) {
      const Geometry& g = *w_.geometries_[i];
      if (!widest_ && !g.kept()) continue;
      const std::uint64_t count = widest_ ? 0 : g.vertexCount();
      const int v = view(g.vertexRange, count * kVertexBytes, static_cast<int>(kVertexBytes), kArrayBuffer);
      // primitive() relies on this order: positions at a, normals at a + 1, indices at a + 2. An
      // indexed geometry that comes first takes 0, 1 and 2, so the next one starts at 3. Both
      // attributes read the same view at different offsets.
      geometryAccessor_[i] = accessor(v, kPositionOffset, count, kFloat, "VEC3", &g.bounds);
      accessor(v, kNormalOffset, count, kFloat, "VEC3", nullptr);
      if (g.indices > 0)
        accessor(view(g.indexRange, g.indices * 4, 0, kElementArrayBuffer), 0, g.indices, kUnsignedInt, "SCALAR",
                 nullptr);
    }
    instanceAccessor_.assign(w_.instances_.size(), -1);
    for (std::size_t i = 0; i < w_.instances_.size(); ++i) {
      const Instances& in = *w_.instances_[i];
      // The same pattern for instances: translations, rotations and scales at a, a + 1 and a + 2,
      // as meshNode() refers to them.
      instanceAccessor_[i] = accessor(view(in.translations, in.count * 12, 0, 0), 0, in.count, kFloat, "VEC3", nullptr);
      accessor(view(in.rotations, in.count * 16, 0, 0), 0, in.count, kFloat, "VEC4", nullptr);
      accessor(view(in.scales, in.count * 12, 0, 0), 0, in.count, kFloat, "VEC3", nullptr);
    }
  }

  int view(const Range& r, std::uint64_t bytes, int stride, int target) {
    Json v(widest_);
    if (views_ > 0) v.raw(",");
    v.raw("{\"buffer\":0,\"byteOffset\":");
    v.late(r.offset);
    v.raw(",\"byteLength\":");
    v.late(bytes);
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
               const Bounds* bounds) {
    Json a(widest_);
    if (accessors_ > 0) a.raw(",");
    a.raw("{\"bufferView\":");
    a.whole(viewNumber);
    if (offset > 0) {
      a.raw(",\"byteOffset\":");
      a.whole(offset);
    }
    a.raw(",\"componentType\":");
    a.whole(componentType);
    a.raw(",\"count\":");
    a.late(count);
    a.raw(",\"type\":\"");
    a.raw(type);
    a.raw("\"");
    // glTF asks for bounds on positions, so only that accessor is given them.
    if (bounds != nullptr) {
      for (int side = 0; side < 2; ++side) {
        a.raw(side == 0 ? ",\"min\":[" : ",\"max\":[");
        const Vec3f& v = side == 0 ? bounds->min : bounds->max;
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
    j.raw(",\"extensionsUsed\":[\"KHR_lights_punctual\"");
    if (instanced) j.raw(",\"EXT_mesh_gpu_instancing\"");
    j.raw("]");
    // Required as well as used, since a reader that ignored the extension would draw an instanced
    // mesh once instead of at each place.
    if (instanced) j.raw(",\"extensionsRequired\":[\"EXT_mesh_gpu_instancing\"]");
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
      // Meshes left with no primitive get no node and no number, so the numbers close up: if the
      // second of three is empty, the third becomes mesh 1. meshObject runs before meshCount_ is
      // raised, because its comma depends on the old value.
      if (meshPrimitives_[m].empty()) continue;
      meshText_ += meshObject(m);
      node(meshNode(m, meshCount_++));
    }
    return nodes;
  }

  std::string cameraNode() const {
    Json n(widest_);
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
    Json n(widest_);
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
    Json t(widest_);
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
    const int a = geometryAccessor_[g];
    t.raw("{\"attributes\":{\"POSITION\":");
    t.whole(a);
    t.raw(",\"NORMAL\":");
    t.whole(a + 1);
    t.raw("}");
    if (w_.geometries_[g]->indices > 0) {
      t.raw(",\"indices\":");
      t.whole(a + 2);
    }
    t.raw(",\"material\":");
    t.whole(p.material);
    t.raw(",\"mode\":");
    t.whole(kTriangles);
    t.raw("}");
  }

  std::string meshNode(std::size_t m, int meshNumber) const {
    Json n(widest_);
    n.raw("{\"name\":");
    n.string(w_.meshes_[m].name);
    n.raw(",\"mesh\":");
    n.whole(meshNumber);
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
    j.raw("}}]");
  }

  void materials(Json& j) const {
    if (w_.materials_.empty()) return;
    j.raw(",\"materials\":[");
    for (std::size_t i = 0; i < w_.materials_.size(); ++i) {
      if (i > 0) j.raw(",");
      material(j, w_.materials_[i]);
    }
    j.raw("]");
  }

  static void material(Json& j, const GlbMaterial& m) {
    j.raw("{\"name\":");
    j.string(m.name);
    j.raw(",\"pbrMetallicRoughness\":{\"baseColorFactor\":");
    const float base[4] = {m.baseColour[0], m.baseColour[1], m.baseColour[2], 1};
    j.reals(base, 4);
    j.raw(",\"metallicFactor\":");
    j.real(m.metallic);
    j.raw(",\"roughnessFactor\":");
    j.real(m.roughness);
    j.raw("},\"emissiveFactor\":");
    j.reals(m.emissive.data(), 3);
    if (m.doubleSided) j.raw(",\"doubleSided\":true");
    j.raw("}");
  }

  // The accessors, buffer views and the one buffer.
  void buffers(Json& j) const {
    // No accessor means no view and no buffer to refer to, so the three arrays are left out
    // together rather than written empty.
    if (accessors_ == 0) return;
    j.raw(",\"accessors\":[");
    j.raw(accessorText_);
    j.raw("],\"bufferViews\":[");
    j.raw(viewText_);
    j.raw("],\"buffers\":[{\"byteLength\":");
    j.late(w_.binEnd_);
    j.raw("}]");
  }

  const GlbWriter& w_;
  bool widest_;
  std::vector<std::vector<const Primitive*>> meshPrimitives_;
  std::vector<int> geometryAccessor_, instanceAccessor_;
  std::string accessorText_, viewText_, meshText_;
  int accessors_ = 0, views_ = 0, nodeCount_ = 0, meshCount_ = 0;
};

std::string GlbWriter::json(bool widest) const { return JsonText(*this, widest).document(); }

void GlbWriter::finish() {
  // Closes the geometry still open, which no later one has pushed aside; without this binEnd_
  // would miss its bytes.
  if (growing_ >= 0) {
    Geometry& last = *geometries_[static_cast<std::size_t>(growing_)];
    last.vertexRange.size = last.vertexRange.written;
    binEnd_ += roundUp4(last.vertexRange.written);
    growing_ = -1;
  }
  for (const auto& g : geometries_) {
    g->vertexRange.flush(*this);
    g->indexRange.flush(*this);
    // Range::put has already stopped an excess, so this catches lists that came up short.
    if (!g->growing && (g->vertexRange.written != g->vertices * kVertexBytes || g->indexRange.written != g->indices * 4))
      fault(kChanged);
  }
  for (auto& in : instances_) {
    for (Range* r : {&in->translations, &in->rotations, &in->scales}) r->flush(*this);
    // InstanceBlock::put adds to all three lists at once, so checking one is enough.
    if (in->translations.written != in->count * 12) fault(kChanged);
  }
  // Growing geometries add to the total only as they are filled, so the test made in start() is
  // repeated.
  if (binStart() + binEnd_ > kLargestFile) outputFault(file_.name(), kTooLarge);
  std::string text = json(false);
  if (text.size() > jsonRoom_) throw std::logic_error("glb JSON beyond its room");
  // Spaces fill the rest, as the data's place was fixed by the room and not by the text; JSON
  // readers skip them.
  text.append(jsonRoom_ - text.size(), ' ');
  const bool withBin = binEnd_ > 0;
  std::string front;
  putWord(front, kMagic);
  putWord(front, 2);
  // With a room of 1000 and 72 bytes of data the file is 1028 + 72 = 1100 long; without data the
  // second header goes, leaving 1020.
  const std::uint64_t total = binStart() - (withBin ? 0 : kChunkHeaderBytes) + (withBin ? binEnd_ : 0);
  putWord(front, static_cast<std::uint32_t>(total));
  putWord(front, static_cast<std::uint32_t>(jsonRoom_));
  putWord(front, kJsonChunk);
  front += text;
  if (withBin) {
    putWord(front, static_cast<std::uint32_t>(binEnd_));
    putWord(front, kBinChunk);
  }
  // When data follows, the front is exactly binStart() long, so it ends where the first range
  // begins.
  file_.writeAt(0, front);
}

}  // namespace morwenth
