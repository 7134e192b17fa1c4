#ifndef MORWENTH_TESTS_SUPPORT_GLB_READER_H_
#define MORWENTH_TESTS_SUPPORT_GLB_READER_H_

// A reader of binary glTF files (.glb) for the tests: the JSON chunk as a
// tree, the binary chunk as bytes, and the accessors, meshes, nodes and
// instances the tests look at, read the way a glTF reader reads them
// (strides, offsets, index lists, node transforms). Faults of the file's
// form throw GlbError, saying what is wrong.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morwenth::testkit {

struct GlbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A JSON value.
struct Json {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> members;

  bool has(const std::string& key) const { return kind == Kind::object && members.count(key) > 0; }
  // The member or item; throws GlbError when there is none.
  const Json& operator[](const std::string& key) const;
  const Json& operator[](std::size_t index) const;
  std::size_t size() const { return kind == Kind::object ? members.size() : items.size(); }
  int asInt() const { return static_cast<int>(number); }
};

// Parses JSON text (the whole of it); throws GlbError.
Json parseJson(std::string_view text);

using Vec3 = std::array<double, 3>;

struct GlbTriangle {
  std::array<Vec3, 3> position;  // in the file's corner order
  // The file's, or (a primitive without NORMAL) the flat normal readers
  // must draw: the corners' cross product, made unit.
  std::array<Vec3, 3> normal;
  int material = -1;
  bool textured = false;        // the primitive's material draws a texture through TEXCOORD_0
  std::array<Vec3, 3> texel{};  // then each corner's pixel, sRGB-encoded, 0 to 1
};

struct GlbInstance {
  Vec3 translation{};
  std::array<double, 4> rotation{0, 0, 0, 1};  // x, y, z, w
  Vec3 scale{1, 1, 1};
};

struct GlbFile {
  Json json;
  std::string jsonText;  // the JSON chunk as it stands (its blanks included)
  std::string bin;       // the binary chunk; empty when there is none

  // A buffer view's bytes, unpacked where EXT_meshopt_compression packed
  // them.
  std::string viewBytes(int index) const;
  // An accessor's elements as numbers (floats, whole numbers as doubles,
  // normalized ones as the fractions they stand for), components one after
  // another.
  std::vector<double> accessor(int index) const;
  // Every triangle of every primitive of mesh `mesh`, in order.
  std::vector<GlbTriangle> triangles(int mesh) const;
  // The node of that name; throws GlbError when there is none.
  const Json& node(std::string_view name) const;
  // The instances of a node with EXT_mesh_gpu_instancing.
  std::vector<GlbInstance> instances(const Json& node) const;
  // The material's base colour factor (linear red, green, blue, alpha).
  std::array<double, 4> baseColour(int material) const;
  // The pixels of an image held in a buffer view: 8-bit RGB PNG, one row,
  // stored without compression (what the writer makes of a palette).
  std::vector<Vec3> paletteOf(int image) const;
};

// How many of a primitive's vertices equal an earlier one of it in every
// attribute (a welded primitive has none).
std::size_t repeatedVertices(const GlbFile& file, const Json& primitive);

// How many triangles turn (by the right-hand rule on their corners, in the
// file's order) against their corners' normals, or have no area: a closed
// mesh whose normals point out must have none, or readers culling back
// faces show holes. With `flat` above 0, a triangle whose height is at most
// `flat` (a sliver a grid of that step may flatten or turn over, which
// leaves no visible hole) is passed over.
std::size_t trianglesTurnedAgainstNormals(const std::vector<GlbTriangle>& triangles, double flat = 0);

// How many triangles of `a` have no triangle of `b` (each taken once) of
// the same material and texels, its corners within `corner` of a's in the
// same turn (from any corner: a packed index list may start a triangle at
// another corner) and its normals within `normal`. Lists of unequal
// lengths are all unmatched.
std::size_t unmatchedTriangles(const std::vector<GlbTriangle>& a, const std::vector<GlbTriangle>& b, double corner,
                               double normal);

// EXT_meshopt_compression's filters undone in place, over elements of
// `stride` bytes: the QUATERNION filter's to four normalized 16-bit numbers
// (x, y, z, w), the EXPONENTIAL filter's to floats.
void decodeQuaternions(std::string& bytes, std::size_t stride);
void decodeExponents(std::string& bytes, std::size_t stride);

// Reads a whole .glb: the header, the JSON chunk, the binary chunk. Throws
// GlbError on a wrong magic, version, length or chunk.
GlbFile readGlb(std::string_view bytes);

// The rotation of a unit quaternion applied to a vector.
Vec3 rotate(const std::array<double, 4>& q, const Vec3& v);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_GLB_READER_H_
