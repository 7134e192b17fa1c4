#include "glb/geometry_weld.h"

#include <algorithm>
#include <cstring>

#include "glb/palette_image.h"

namespace morwenth {

namespace {

// How far ahead of a weld search its slot is fetched: enough searches to
// hide a trip to memory.
constexpr std::size_t kLookAhead = 16;

// The vertex as a geometry of `form` holds it: what the file does not hold
// keeps no vertices apart.
WeldVertex masked(const WeldVertex& corner, const VertexForm& form) {
  WeldVertex v = corner;
  if (!form.normals) v.normal[0] = v.normal[1] = v.normal[2] = 0;
  if (!form.palette) v.entry = 0;
  return v;
}

bool masks(const VertexForm& form) { return !form.normals || !form.palette; }

}  // namespace

void VertexBlock::put(const Point3& position, const Point3& normal, std::uint32_t entry) {
  WeldVertex v{{position[0], position[1], position[2]}, {normal[0], normal[1], normal[2]}, entry};
  refuseNonFinite(v.position, 3);
  refuseNonFinite(v.normal, 3);
  vertices.push_back(v);
  ++count;
}

void VertexBlock::weldFor(const VertexForm& form) {
  table.holds(form.normals, form.palette);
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
    if (added) hashes.push_back(h);
  }
  welded = true;
}

void CornerWelder::setPalette(std::size_t colours) {
  paletteUv_.clear();
  for (std::size_t i = 0; i < colours; ++i)
    paletteUv_.push_back(paletteCoordinates(static_cast<std::uint32_t>(i), colours));
}

void CornerWelder::startUnit(GlbGeometry& g, std::uint64_t corners) {
  if (g.inPart > 0 && g.inPart + corners > g.partCorners) {
    g.weld.clear();
    g.partStart = g.vertices;
    g.inPart = 0;
  }
  // The unit's first corner follows the indices gathered so far.
  if (g.inPart == 0) g.parts.push_back({g.indices + indexBytes_.size() / 4, g.vertices});
  if (!g.weld.reserved()) g.weld.reserve(g.partCorners);
  // A sixteenth of a part that met no vertex twice foretells a part of
  // new vertices: its slots made at once, the size such a part grows to.
  // The slots' size changes no number, so the file stays the same.
  if (g.inPart >= g.partCorners / 16 && g.vertices - g.partStart == g.inPart) g.weld.expect(g.partCorners);
  g.inPart += corners;
}

std::uint32_t CornerWelder::weld(GlbGeometry& g, const WeldVertex& v, std::uint64_t hash) {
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
    const std::array<std::uint16_t, 2> uv =
        v.entry < paletteUv_.size() ? paletteUv_[v.entry]
                                    : paletteCoordinates(v.entry, std::max<std::size_t>(1, paletteUv_.size()));
    std::memcpy(bytes + n, uv.data(), 4);
  }
  g.bounds.take(Point3{v.position[0], v.position[1], v.position[2]});
  ++g.vertices;
  return number;
}

std::uint32_t CornerWelder::weldNext(GlbGeometry& g, const WeldVertex& v, const std::vector<std::uint64_t>& hashes,
                                     std::size_t i) {
  if (i + kLookAhead < hashes.size()) g.weld.prefetch(hashes[i + kLookAhead]);
  return weld(g, v, hashes[i]);
}

void CornerWelder::flushVertices(GlbGeometry& g) {
  if (vertexBytes_.empty()) return;
  g.vertexList.put(spill_, vertexBytes_);
  vertexBytes_.clear();
}

void CornerWelder::flushIndices(GlbGeometry& g) {
  g.indexList.put(spill_, indexBytes_);
  g.indices += indexBytes_.size() / 4;
  indexBytes_.clear();
}

const std::vector<WeldVertex>& CornerWelder::hashCorners(const VertexBlock& block, const VertexForm& form) {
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

void CornerWelder::putVertices(GlbGeometry& g, const VertexBlock& block) {
  if (block.welded && (g.inPart == 0 || g.inPart + block.count <= g.partCorners) && block.count <= g.partCorners) {
    // The whole block in this part: its distinct vertices looked up in
    // the order of their first corners number them as its corners would.
    startUnit(g, block.count);
    numbers_.resize(block.table.size());
    for (std::size_t i = 0; i < block.table.size(); ++i)
      numbers_[i] = weldNext(g, block.table.vertex(i), block.hashes, i);
    flushVertices(g);
    indexBytes_.resize(block.corners.size() * 4);
    for (std::size_t i = 0; i < block.corners.size(); ++i) {
      const std::uint32_t number = numbers_[block.corners[i]];
      std::memcpy(indexBytes_.data() + 4 * i, &number, 4);
    }
    flushIndices(g);
    return;
  }
  // Corner by corner, their indices gathered.
  indexBytes_.clear();
  const std::vector<WeldVertex>& corners = hashCorners(block, g.form);
  for (std::size_t i = 0; i < corners.size(); ++i) {
    startUnit(g, 1);
    const std::uint32_t number = weldNext(g, corners[i], cornerHashes_, i);
    indexBytes_.append(reinterpret_cast<const char*>(&number), 4);
  }
  flushVertices(g);
  flushIndices(g);
}

void CornerWelder::putVertex(GlbGeometry& g, const WeldVertex& corner) {
  startUnit(g, 1);
  const WeldVertex v = masked(corner, g.form);
  const std::uint32_t number = weld(g, v, weldHash(v));
  flushVertices(g);
  g.indexList.put(spill_, std::string_view(reinterpret_cast<const char*>(&number), 4));
  ++g.indices;
}

void CornerWelder::putShapes(GlbGeometry& g, const VertexBlock& block, std::uint32_t shapeVertices,
                             const std::uint32_t* shapeIndices, std::uint32_t indices) {
  numbers_.resize(shapeVertices);
  indexBytes_.clear();
  const std::vector<WeldVertex>& corners = hashCorners(block, g.form);
  for (std::size_t first = 0; first + shapeVertices <= corners.size(); first += shapeVertices) {
    startUnit(g, indices);
    for (std::uint32_t k = 0; k < shapeVertices; ++k)
      numbers_[k] = weldNext(g, corners[first + k], cornerHashes_, first + k);
    const std::size_t at = indexBytes_.size();
    indexBytes_.resize(at + 4 * std::size_t{indices});
    for (std::uint32_t i = 0; i < indices; ++i)
      std::memcpy(indexBytes_.data() + at + 4 * i, &numbers_[shapeIndices[i]], 4);
  }
  flushVertices(g);
  flushIndices(g);
}

}  // namespace morwenth
