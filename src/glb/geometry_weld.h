#ifndef MORWENTH_GLB_GEOMETRY_WELD_H_
#define MORWENTH_GLB_GEOMETRY_WELD_H_

// A geometry's corners welded into its vertex and index lists. A corner
// equal to a vertex already in the geometry's part takes that vertex; the
// parts' tables are bounded, so memory stays flat, and the parts are counted
// in corners, so they fall at the same corners however the corners came in
// blocks: the same corners in the same order make the same lists.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/point3.h"
#include "glb/spilled_list.h"
#include "glb/vertex_weld.h"

namespace morwenth {

// The smallest box holding the positions put so far.
struct Bounds {
  Point3 min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
             std::numeric_limits<float>::infinity()};
  Point3 max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity()};
  void take(const Point3& p) {
    for (int k = 0; k < 3; ++k) {
      if (p[k] < min[k]) min[k] = p[k];
      if (p[k] > max[k]) max[k] = p[k];
    }
  }
  // An empty box adds nothing (its corners are infinities turned inside out).
  void take(const Bounds& other) {
    if (other.empty()) return;
    take(other.min);
    take(other.max);
  }
  bool empty() const { return !(min[0] <= max[0]); }
};

// What a geometry's vertices hold besides their position, and how it is
// welded.
struct VertexForm {
  bool normals = true;
  bool palette = false;  // texture coordinates of a palette entry
  // Put to only while no other geometry is (its weld table is given back
  // when another is put to), so it takes the whole weld budget.
  bool alone = false;
  // The corners of a part (0: the writer's share of its budget).
  std::uint32_t partCorners = 0;
};

// The corners welded in one part, shared among the geometries that may be
// put to in turn (a geometry put to alone has them all): a part's table
// holds at most that many vertices (the words its geometry keeps, 12 to 28
// bytes, and two slots of 4), so all of them together hold some 36 MiB at
// the very most, a plain surface's 20. A vertex equal to one of an earlier
// part is written again. The parts are counted in corners, so they fall at
// the same corners however the corners came in blocks.
constexpr std::uint64_t kWeldCorners = std::uint64_t{1} << 20;

// A vertex of a geometry of `form` in its list.
constexpr std::size_t vertexBytesOf(const VertexForm& form) {
  return 12 + (form.normals ? 12 : 0) + (form.palette ? 4 : 0);
}

// What `vertices` vertices and `indices` indices of a geometry of `form`
// add to the writer's dataBytes().
constexpr std::uint64_t listBytes(const VertexForm& form, std::uint64_t vertices, std::uint64_t indices) {
  return vertices * vertexBytesOf(form) + 4 * indices;
}

// The lists a geometry holds so far.
struct GeometryCounts {
  std::uint64_t vertices = 0, indices = 0;
};

// Corners gathered in memory before they go to their geometry: by a worker
// for its piece of the input, or by a road. Each a position, a normal and
// (for a palette geometry) the palette entry.
struct VertexBlock {
  std::vector<WeldVertex> vertices;
  std::uint64_t count = 0;
  void put(const Point3& position, const Point3& normal, std::uint32_t entry = 0);
  void clear() {
    vertices.clear();
    count = 0;
    welded = false;
  }
  // Welds the corners among themselves as a geometry of `form` welds them,
  // so that a worker does the most of the welding and the writer only
  // looks up the distinct vertices; the file is the same either way.
  void weldFor(const VertexForm& form);
  bool welded = false;
  VertexWeld table;                    // the distinct vertices, in the order of their first corners
  std::vector<std::uint64_t> hashes;   // of the distinct vertices
  std::vector<std::uint32_t> corners;  // each corner's number among them
};

// The most vertices a 16-bit index list reaches (its largest value is
// kept for primitive restart).
constexpr std::uint64_t kShortIndexVertices = 65535;

// Where a part of a welded geometry starts: its first corner and vertex.
// No corner refers to a vertex of an earlier part.
struct PartStart {
  std::uint64_t corner = 0, vertex = 0;
};

// What one mesh primitive draws: its vertex list (position, then the
// normal and the palette coordinates where its form has them, interleaved)
// and its 32-bit index list, as they are gathered.
struct GlbGeometry {
  VertexForm form;
  SpilledList vertexList, indexList;
  VertexWeld weld;
  std::uint64_t vertices = 0, indices = 0;
  std::uint64_t partStart = 0;    // the number of the current part's first vertex
  std::uint64_t partCorners = 0;  // the most corners of a part
  std::uint64_t inPart = 0;       // corners in the current part
  std::vector<PartStart> parts;   // where each part starts
  Bounds bounds;
  bool kept() const { return indices > 0; }
  bool shortIndices() const { return vertices <= kShortIndexVertices; }
  // Whether its corners make the smaller file written one after another,
  // each its vertex again, with no index list: a corner the weld found
  // saves a vertex's bytes, while an index costs 2 or 4 on every corner,
  // so a geometry whose weld found (almost) nothing, fewer than one corner
  // in 12 (16-bit indices of 24-byte vertices) to one in 3 (32-bit of
  // 12-byte), is smaller unindexed. A tie keeps the indices. Counted from
  // the lists alone, which every worker count makes the same.
  bool smallerUnindexed() const {
    const std::uint64_t indexBytes = (indices * (shortIndices() ? 2 : 4) + 3) / 4 * 4;
    return indices * vertexBytes() < vertices * vertexBytes() + indexBytes;
  }
  std::size_t vertexBytes() const { return vertexBytesOf(form); }
};

// Puts corners to geometries, their lists gathered through `spill`. Its
// buffers are kept from put to put.
class CornerWelder {
 public:
  explicit CornerWelder(ListSpill& spill) : spill_(spill) {}
  // The palette's coordinates, by entry.
  void setPalette(std::size_t colours);

  void putVertices(GlbGeometry& g, const VertexBlock& block);
  void putVertex(GlbGeometry& g, const WeldVertex& corner);
  // The block's vertices are shapes of `shapeVertices` vertices each, whose
  // corners are `shapeIndices` (`indices` of them) into the shape's own
  // vertices. A shape stays in one part.
  void putShapes(GlbGeometry& g, const VertexBlock& block, std::uint32_t shapeVertices,
                 const std::uint32_t* shapeIndices, std::uint32_t indices);

 private:
  // A new part where the unit's corners would not fit in this one.
  void startUnit(GlbGeometry& g, std::uint64_t corners);
  // The number in the geometry of a vertex (as the form holds it).
  std::uint32_t weld(GlbGeometry& g, const WeldVertex& v, std::uint64_t hash);
  // The same for `v`, the i-th of a list whose hashes are known, the slot
  // of the search a few vertices on fetched meanwhile.
  std::uint32_t weldNext(GlbGeometry& g, const WeldVertex& v, const std::vector<std::uint64_t>& hashes, std::size_t i);
  // The block's corners as the form holds them, their hashes in
  // cornerHashes_: all first, so that each search's slot can be on its way
  // while the searches before it run, and each corner is looked up where it
  // lies (masked once, out of the way).
  const std::vector<WeldVertex>& hashCorners(const VertexBlock& block, const VertexForm& form);
  void flushIndices(GlbGeometry& g);   // the indices gathered in indexBytes_
  void flushVertices(GlbGeometry& g);  // the new vertices gathered in vertexBytes_

  ListSpill& spill_;
  std::vector<std::array<std::uint16_t, 2>> paletteUv_;  // each palette entry's coordinates
  std::vector<std::uint32_t> numbers_;                   // of a block's vertices in the file
  std::string indexBytes_;                               // a block's indices
  std::string vertexBytes_;                              // the vertices a put added, as the file holds them
  std::vector<std::uint64_t> cornerHashes_;              // a block's corners' hashes
  std::vector<WeldVertex> maskedCorners_;                // a block's corners as the geometry holds them
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_GEOMETRY_WELD_H_
