/*
 * Gives each kept list its offset in the binary chunk and describes it with a buffer view and, but
 * for the image, an accessor. Layout::run goes through the geometries, then the instance lists,
 * then the palette image, while binBytes runs ahead as the next free offset. Views and accessors
 * are numbered by their index in their vectors, which only grow. With compress, a packed list's
 * view lies in a fallback buffer that is merely counted, and its extension points at the real
 * bytes. The JSON and GlbWriter::finish both read the result, so both see the same offsets.
 */
#include "glb/glb_layout.h"

namespace morwenth {

namespace {

// The numbers glTF gives its kinds of data.
constexpr int kArrayBuffer = 34962;         // a bufferView of vertex attributes
constexpr int kElementArrayBuffer = 34963;  // a bufferView of indices
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kUnsignedShort = 5123;
constexpr int kShort = 5122;
constexpr int kByte = 5120;

// Good for one run, which moves the result out.
class Layout {
 public:
  explicit Layout(const GlbModel& model) : m_(model) {}

  GlbLayout run() {
    keepPrimitives();
    // Sized for all geometries, kept or not, so that a geometry's number is its index; those left
    // out keep -1 and 0.
    l_.geometryAccessors.assign(m_.geometries.size(), {});
    l_.geometryPlaces.assign(m_.geometries.size(), {});
    for (std::size_t i = 0; i < m_.geometries.size(); ++i) {
      const GlbGeometry& g = *m_.geometries[i];
      if (!g.kept()) continue;
      // GlbWriter::pack must have filled packed and packedInstances by now.
      if (m_.compress) {
        packedGeometry(g, *m_.packed[i], l_.geometryAccessors[i], l_.geometryPlaces[i]);
      } else {
        geometry(g, l_.geometryAccessors[i], l_.geometryPlaces[i]);
      }
    }
    for (std::size_t i = 0; i < m_.instances.size(); ++i) {
      if (m_.compress) {
        packedInstances(*m_.instances[i], m_.packedInstances[i]);
      } else {
        instances(*m_.instances[i]);
      }
    }
    if (drawsPalette()) {
      l_.image = paletteImage(m_.palette);
      // Noted before place moves binBytes on.
      l_.imageAt = l_.binBytes;
      l_.imageView = view(place(l_.image.size()), l_.image.size(), 0, 0);
    }
    return std::move(l_);
  }

 private:
  void keepPrimitives() {
    l_.meshPrimitives.assign(m_.meshes.size(), {});
    for (const GlbPrimitive& p : m_.primitives) {
      // The pointers lead into the model's own vector, so the layout is good only while the
      // model's primitives stay where they are.
      if (m_.geometryOf(p).kept()) l_.meshPrimitives[static_cast<std::size_t>(p.mesh)].push_back(&p);
    }
  }

  bool drawsPalette() const {
    if (m_.palette.empty()) return false;
    for (const GlbPrimitive& p : m_.primitives) {
      if (m_.geometryOf(p).kept() && m_.materials[static_cast<std::size_t>(p.material)].palette) return true;
    }
    return false;
  }

  // The interleaved vertices in one view, an accessor each attribute; the
  // indices in another. Unindexed, a vertex a corner (the box the same:
  // every vertex is some corner's).
  void geometry(const GlbGeometry& g, GeometryAccessors& a, GeometryPlaces& at) {
    // GlbWriter::finish asks the same question to choose how it writes the vertices; the two must
    // agree.
    const bool unindexed = g.smallerUnindexed();
    const std::uint64_t count = unindexed ? g.indices : g.vertices;
    const std::uint64_t bytes = count * g.vertexBytes();
    at.vertices = l_.binBytes;
    const int v = view(place(bytes), bytes, g.vertexBytes(), kArrayBuffer);
    a.position = accessor({v, 0, count, kFloat, "VEC3", false, g.bounds});
    // Position takes bytes 0 to 11; normals follow at 12, and the palette coordinate at 24 with
    // normals or at 12 without.
    std::uint64_t offset = 12;
    if (g.form.normals) {
      a.normal = accessor({v, offset, count, kFloat, "VEC3", false, {}});
      offset += 12;
    }
    if (g.form.palette) a.texcoord = accessor({v, offset, count, kUnsignedShort, "VEC2", true, {}});
    if (unindexed) return;
    // Three short indices are 6 bytes: the view says 6, while place sets 8 aside.
    const std::uint64_t indexBytes = g.indices * (g.shortIndices() ? 2 : 4);
    at.indices = l_.binBytes;
    a.indices = accessor({view(place(indexBytes), indexBytes, 0, kElementArrayBuffer),
                          0,
                          g.indices,
                          g.shortIndices() ? kUnsignedShort : kUnsignedInt,
                          "SCALAR",
                          false,
                          {}});
  }

  // Each packed list a view of the fallback buffer unpacked from its bytes
  // in the binary chunk.
  void packedGeometry(const GlbGeometry& g, const PackedGeometry& p, GeometryAccessors& a, GeometryPlaces& at) {
    const bool quantized = p.positions.stride == 8;
    // Stride 8 is three 16-bit numbers padded to a multiple of 4. Signed normalized ones are for
    // shapes drawn by instances, unsigned steps for a mesh with a box of its own; otherwise the
    // positions stay floats.
    const int positionType = p.normalized ? kShort : quantized ? kUnsignedShort : kFloat;
    // In stored units, as glTF asks, so not g.bounds. A float holds any 16-bit whole number
    // exactly.
    Bounds bounds;
    for (std::size_t k = 0; k < 3; ++k) {
      bounds.min[k] = static_cast<float>(p.min[k]);
      bounds.max[k] = static_cast<float>(p.max[k]);
    }
    a.position = accessor({packedView(p.positions, at.positions, kArrayBuffer, "ATTRIBUTES", nullptr), 0, p.vertices,
                           positionType, "VEC3", p.normalized, bounds});
    if (g.form.normals)
      a.normal = accessor({packedView(p.normals, at.normals, kArrayBuffer, "ATTRIBUTES", "OCTAHEDRAL"),
                           0,
                           p.vertices,
                           kByte,
                           "VEC3",
                           true,
                           {}});
    if (g.form.palette)
      a.texcoord = accessor({packedView(p.coordinates, at.coordinates, kArrayBuffer, "ATTRIBUTES", nullptr),
                             0,
                             p.vertices,
                             kUnsignedShort,
                             "VEC2",
                             true,
                             {}});
    // Packed geometries always have indices; smallerUnindexed is not asked here.
    a.indices = accessor({packedView(p.indices, at.indices, kElementArrayBuffer, "TRIANGLES", nullptr),
                          0,
                          p.indices.count,
                          p.indices.stride == 2 ? kUnsignedShort : kUnsignedInt,
                          "SCALAR",
                          false,
                          {}});
  }

  void instances(const GlbInstances& in) {
    InstanceAccessors a;
    InstancePlaces at;
    // The parameter place hides the method of that name, hence this->place below. No target is
    // given, as instance attributes are not vertex attributes.
    auto list = [&](std::uint64_t& place, std::uint64_t elementBytes, const char* type) {
      place = l_.binBytes;
      const std::uint64_t bytes = in.count * elementBytes;
      return accessor({view(this->place(bytes), bytes, 0, 0), 0, in.count, kFloat, type, false, {}});
    };
    a.translation = list(at.translations, 12, "VEC3");
    a.rotation = list(at.rotations, 16, "VEC4");
    a.scale = list(at.scales, 12, "VEC3");
    // Pushed once for each instance list in turn, so the index matches GlbMesh::instances.
    l_.instanceAccessors.push_back(a);
    l_.instancePlaces.push_back(at);
  }

  // Each attribute a packed view: rotations as normalized 16-bit
  // quaternions, translations and scales floats of the exponential filter.
  void packedInstances(const GlbInstances& in, const PackedInstances& p) {
    InstanceAccessors a;
    InstancePlaces at;
    a.translation = accessor({packedView(p.translations, at.translations, 0, "ATTRIBUTES", "EXPONENTIAL"),
                              0,
                              in.count,
                              kFloat,
                              "VEC3",
                              false,
                              {}});
    a.rotation = accessor(
        {packedView(p.rotations, at.rotations, 0, "ATTRIBUTES", "QUATERNION"), 0, in.count, kShort, "VEC4", true, {}});
    a.scale = accessor(
        {packedView(p.scales, at.scales, 0, "ATTRIBUTES", "EXPONENTIAL"), 0, in.count, kFloat, "VEC3", false, {}});
    l_.instanceAccessors.push_back(a);
    l_.instancePlaces.push_back(at);
  }

  // The next list's offset in the binary chunk, its room taken.
  std::uint64_t place(std::uint64_t bytes) {
    // From binBytes 8, a list of 6 bytes is placed at 8 and the next at 16.
    const std::uint64_t at = l_.binBytes;
    l_.binBytes += roundUp4(bytes);
    return at;
  }

  int view(std::uint64_t offset, std::uint64_t bytes, std::uint64_t stride, int target) {
    l_.views.push_back({0, offset, bytes, stride, target, std::nullopt});
    return static_cast<int>(l_.views.size()) - 1;
  }

  // Takes room twice: the packed bytes in the binary chunk, and the unpacked length in the
  // fallback buffer. A list of 100 elements of stride 8 that packs to 310 bytes takes 312 in the
  // chunk and 800 in the fallback; at gets the chunk offset for the writer.
  int packedView(const PackedList& list, std::uint64_t& at, int target, const char* mode, const char* filter) {
    at = l_.binBytes;
    const std::uint64_t offset = place(list.bytes());
    const std::uint64_t length = list.count * list.stride;
    const std::uint64_t fallback = l_.fallbackBytes;
    l_.fallbackBytes += roundUp4(length);
    // The outer stride is for vertex attributes only; the extension has it for each list.
    l_.views.push_back({1, fallback, length, target == kArrayBuffer ? list.stride : 0, target,
                        MeshoptView{offset, list.bytes(), list.stride, list.count, mode, filter}});
    return static_cast<int>(l_.views.size()) - 1;
  }

  int accessor(const GlbAccessor& a) {
    l_.accessors.push_back(a);
    return static_cast<int>(l_.accessors.size()) - 1;
  }

  // Held by reference, so the model must outlive the run.
  const GlbModel& m_;
  GlbLayout l_;
};

}  // namespace

GlbLayout layOut(const GlbModel& model) { return Layout(model).run(); }

}  // namespace morwenth
