#include "gltf/surface_gltf.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gltf/glb_writer.h"
#include "gltf/gltf_axes.h"
#include "gltf/gltf_view.h"
#include "gltf/scene_colours.h"
#include "surface/corner_normals.h"
#include "surface/surface_road.h"
#include "surface/triangle_colour.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

constexpr int kColours = ColourMap::kEntries;
// The POV-Ray mesh scene's finishes.
constexpr Look kPlainLook{0.15f, 0.6f, 0};
constexpr Look kMetalLook{0.15f, 0.3f, 0.6f};

Vec3f asFloats(const Vertex& v) { return {v.x, v.z, -v.y}; }

// The triangles of a pass, in vertex lists by colour.
struct SurfaceLists {
  std::vector<VertexBlock> lists = std::vector<VertexBlock>(kColours);
  std::array<std::uint64_t, kColours> counts{};
  std::uint64_t degenerate = 0;
};

// Where the lists of a writing pass go: each colour's geometry.
struct SurfaceGeometries {
  GlbWriter& glb;
  std::array<int, kColours> of{};
};

void drainInto(const SurfaceGeometries& to, SurfaceLists& from) {
  for (std::size_t i = 0; i < from.lists.size(); ++i) {
    if (from.lists[i].count == 0) continue;
    to.glb.putVertices(to.of[i], from.lists[i]);
    from.lists[i].clear();
  }
}

// The triangles of a piece of the data file, or of the whole of it when
// `drain` is given: its lists are then written out whenever they have grown
// large. A counting part only counts.
class SurfacePart final : public TrianglePart {
 public:
  SurfacePart(const CornerNormals* smooth, bool byColour, const SurfaceGeometries* geometries,
              const SurfaceGeometries* drain)
      : smooth_(smooth), byColour_(byColour), counting_(geometries == nullptr), drain_(drain) {}
  void clear() override {
    for (VertexBlock& b : lists.lists) b.clear();
    lists.counts.fill(0);
    lists.degenerate = 0;
  }
  void take(const Triangle& t, int colour) override {
    putTriangle(t, colour);
    // Every triangle read counts towards a drain, degenerate or not, so the
    // whole file's lists are written in the same ranges however they come.
    pending_ += 3 * kVertexBytes;
    if (drain_ != nullptr && pending_ >= kDrainBytes) drainAll();
  }
  // What is left in the lists of the whole file's part written out.
  void drainAll() {
    if (drain_ != nullptr) drainInto(*drain_, lists);
    pending_ = 0;
  }
  SurfaceLists lists;

 private:
  static constexpr std::size_t kDrainBytes = 1 << 20;

  // Corners in glTF's order: the mirror turns the corner order over, and the
  // patch normal (turned round from the corners' order) then faces the front.
  void putTriangle(const Triangle& t, int colour) {
    const Triangle cut = cutCorners(t);
    const std::optional<Vertex> normal = patchNormal(cut);
    if (!normal) {
      ++lists.degenerate;
      return;
    }
    const auto i = static_cast<std::size_t>(byColour_ ? colour : 0);
    ++lists.counts[i];
    if (counting_) return;
    VertexBlock& block = lists.lists[i];
    for (const std::size_t k : {0, 2, 1}) {
      const Vertex n = smooth_ != nullptr ? cornerNormal(*smooth_, cut.v[k], *normal) : *normal;
      block.put(asFloats(cut.v[k]), asFloats(n));
    }
  }

  const CornerNormals* smooth_;
  bool byColour_;
  bool counting_;
  const SurfaceGeometries* drain_;
  std::size_t pending_ = 0;
};

// One pass over the data file: counting (each colour's triangles) or
// writing them to their geometries, the pieces' counts summed.
class SurfacePass final : public TrianglePass {
 public:
  SurfacePass(const CornerNormals* smooth, bool byColour, const SurfaceGeometries* geometries)
      : smooth_(smooth), byColour_(byColour), geometries_(geometries),
        whole_(smooth, byColour, geometries, geometries) {}
  std::unique_ptr<TrianglePart> makePart() override {
    return std::make_unique<SurfacePart>(smooth_, byColour_, geometries_, nullptr);
  }
  TrianglePart& whole() override { return whole_; }
  void join(TrianglePart& part) override {
    auto& piece = static_cast<SurfacePart&>(part);
    if (geometries_ != nullptr) drainInto(*geometries_, piece.lists);
    count(piece.lists);
  }
  // The counts of the pass, once it has run.
  const SurfaceLists& finish() {
    whole_.drainAll();
    count(whole_.lists);
    return total_;
  }

 private:
  const CornerNormals* smooth_;
  bool byColour_;
  const SurfaceGeometries* geometries_;
  SurfacePart whole_;
  SurfaceLists total_;

  void count(const SurfaceLists& part) {
    for (std::size_t i = 0; i < total_.counts.size(); ++i) total_.counts[i] += part.counts[i];
    total_.degenerate += part.degenerate;
  }
};

class GltfSurfaceRoad final : public SurfaceRoad {
 public:
  GltfSurfaceRoad() : SurfaceRoad(ColourRoad::polygonMesh, ColourRoad::triangleMesh) {}
  const ViewerInfo& readInputs(Run& run) override {
    if (!run.options.mapFileName.empty()) map_ = readColourMap(run, kGltfVersion);
    info_ = readViewerInfo(run, InfoEcho::standard,
                           [&](const ViewerInfo& partial) { direction_ = dataFileDirection(partial); });
    camera_ = viewerCamera(info_, direction_);
    fileName_ = info_.baseName + ".glb";
    return info_;
  }
  SurfaceOutputs outputs() const override { return {{fileName_}, fileName_, 16 + 13, "(for glTF 2.0)"}; }
  void createOutputs(Run& run) override { file_.emplace(createOutput(run, fileName_)); }
  ColourRules colourRules(const Run& run, const HeightRange& heights, TriangleSource source) const override {
    return patchColourRules(run, info_, heights, source);
  }
  void writeTriangles(SurfaceData& data) override {
    glb_.emplace(*file_, info_.baseName);
    GlbWriter& glb = *glb_;
    glb.setCamera(camera_);
    addViewerLights(glb, info_);
    const Look look = data.run.options.metal ? kMetalLook : kPlainLook;
    const int mesh = glb.addMesh(kSurfaceName);
    SurfaceGeometries geometries{glb};
    if (map_) {
      // Each colour's triangles in one list of known length, so the lists are
      // written in place as the file is read.
      SurfacePass counting(data.smooth, true, nullptr);
      runTrianglePass(data, counting);
      const SurfaceLists& counted = counting.finish();
      for (int i = 0; i < kColours; ++i) {
        const std::uint64_t n = counted.counts[static_cast<std::size_t>(i)];
        if (n == 0) continue;
        const int material =
            glb.addMaterial(materialFor(mapColourName(i), map_->rgb[static_cast<std::size_t>(i)], look));
        geometries.of[static_cast<std::size_t>(i)] = glb.addGeometry(3 * n);
        glb.addPrimitive(mesh, geometries.of[static_cast<std::size_t>(i)], material);
      }
    } else {
      const int material = glb.addMaterial(materialFor(kPlainTextureName, kPlum, look));
      geometries.of[0] = glb.addGeometry(kGrowing);
      glb.addPrimitive(mesh, geometries.of[0], material);
    }
    glb.start();
    SurfacePass writing(data.smooth, map_.has_value(), &geometries);
    runTrianglePass(data, writing);
    const SurfaceLists& written = writing.finish();
    for (std::uint64_t n : written.counts) triangles_ += n;
    degenerate_ = written.degenerate;
  }
  SurfaceTotals close(Run&) override {
    glb_->finish();
    file_->commit();
    return {"Total triangles :", triangles_, degenerate_};
  }

 private:
  std::optional<ColourMap> map_;
  ViewerInfo info_;
  float direction_ = 0;
  GlbCamera camera_;
  std::string fileName_;
  std::optional<TextWriter> file_;
  std::optional<GlbWriter> glb_;
  std::uint64_t triangles_ = 0, degenerate_ = 0;
};

}  // namespace

void convertSurfaceToGltf(Run& run, TriangleSource source) {
  GltfSurfaceRoad road;
  convertSurface(run, source, road);
}

}  // namespace morwenth
