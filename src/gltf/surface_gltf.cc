#include "gltf/surface_gltf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glb/glb_writer.h"
#include "gltf/gltf_axes.h"
#include "gltf/gltf_view.h"
#include "gltf/scene_colours.h"
#include "run/converting_lines.h"
#include "surface/surface_road.h"
#include "surface/triangle_colour.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

// The POV-Ray mesh scene's finishes.
constexpr Look kPlainLook{0.15f, 0.6f, 0};
constexpr Look kMetalLook{0.15f, 0.3f, 0.6f};

// The triangles of a pass, their corners in order.
struct SurfaceCorners {
  VertexBlock corners;
  std::uint64_t triangles = 0;
  std::uint64_t degenerate = 0;
};

// Where the corners of the writing pass go: the surface's one geometry.
struct SurfaceGeometry {
  GlbWriter& glb;
  int geometry;
  VertexForm form;
};

void drainInto(const SurfaceGeometry& to, SurfaceCorners& from) {
  to.glb.putVertices(to.geometry, from.corners);
  from.corners.clear();
}

// The triangles of a piece of the data file, welded once the piece is
// done.
class SurfacePart final : public TrianglePart {
 public:
  SurfacePart(bool byColour, const VertexForm& form) : byColour_(byColour), form_(form) {}
  // The lists and the weld table keep their room from piece to piece.
  void clear() override {
    lists.corners.clear();
    lists.triangles = lists.degenerate = 0;
  }
  // Corners in glTF's order: the mirror turns the corner order over, and the
  // patch normal (turned round from the corners' order) then faces the front.
  // With a map each corner names its colour's palette entry.
  void take(const SurfaceTriangle& t) override {
    if (!t.normal) {
      ++lists.degenerate;
      return;
    }
    ++lists.triangles;
    const auto entry = static_cast<std::uint32_t>(byColour_ ? t.colour : 0);
    for (const std::size_t k : {0, 2, 1}) {
      lists.corners.put(asFloats(gltfFromViewer(t.written.v[k])), asFloats(gltfFromViewer(t.corners[k])), entry);
    }
  }
  void done() override { lists.corners.weldFor(form_); }
  SurfaceCorners lists;

 private:
  bool byColour_;
  VertexForm form_;
};

// The pass that writes the triangles to the geometry, the pieces' counts
// summed as they are joined.
class SurfacePass final : public TrianglePass {
 public:
  SurfacePass(bool byColour, const SurfaceGeometry& to) : byColour_(byColour), to_(to) {}
  std::unique_ptr<TrianglePart> makePart() override { return std::make_unique<SurfacePart>(byColour_, to_.form); }
  void join(TrianglePart& part) override {
    auto& piece = static_cast<SurfacePart&>(part);
    drainInto(to_, piece.lists);
    total_.triangles += piece.lists.triangles;
    total_.degenerate += piece.lists.degenerate;
  }
  const SurfaceCorners& total() const { return total_; }

 private:
  bool byColour_;
  const SurfaceGeometry& to_;
  SurfaceCorners total_;
};

// The map's colours as the palette texture holds them.
std::vector<PaletteColour> paletteOf(const ColourMap& map) {
  std::vector<PaletteColour> colours;
  for (const DisplayColour& c : map.rgb) {
    PaletteColour p{};
    for (std::size_t k = 0; k < 3; ++k)
      p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(static_cast<double>(c[k]), 0.0, 1.0) * 255.0));
    colours.push_back(p);
  }
  return colours;
}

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
  SurfaceOutputs outputs() const override { return {{fileName_}, fileName_, kGltfTagColour, kGltfTag}; }
  // A file of singles has no need of the tracers' four-decimal cut: the
  // corners are the data file's numbers as read, and the normals and the
  // -smooth corners' sharing follow what is drawn.
  CornerForm cornerForm() const override { return CornerForm::asRead; }
  void createOutputs(Run& run) override { file_.emplace(createBinaryOutput(run, fileName_)); }
  ColourRules colourRules(const Run& run, const HeightRange& heights, TriangleSource source) const override {
    return patchColourRules(run, info_, heights, source);
  }
  void writeTriangles(SurfaceData& data) override {
    glb_.emplace(*file_, info_.baseName, data.run.dir);
    GlbWriter& glb = *glb_;
    if (data.run.options.compress) glb.compress(data.run.workers);
    glb.setCamera(camera_);
    addViewerLights(glb, info_);
    const Look look = data.run.options.metal ? kMetalLook : kPlainLook;
    // One primitive whatever the colouring: with a map, each corner takes its
    // colour from the palette texture.
    const int mesh = glb.addMesh(kSurfaceName);
    VertexForm form;
    form.normals = data.run.options.smooth;
    form.palette = map_.has_value();
    const SurfaceGeometry to{glb, glb.addGeometry(form), form};
    GlbMaterial material = materialFor(kPlainTextureName, kPlum, look, Faces::both);
    if (map_) {
      glb.setPalette(paletteOf(*map_));
      material = materialFor(kMapTextureName, {1, 1, 1}, look, Faces::both);
      material.palette = true;
    }
    glb.addPrimitive(mesh, to.geometry, glb.addMaterial(material));
    glb.start();
    SurfacePass writing(map_.has_value(), to);
    runTrianglePass(data, writing);
    const SurfaceCorners& written = writing.total();
    triangles_ = written.triangles;
    degenerate_ = written.degenerate;
  }
  SurfaceTotals close(Run& run) override {
    run.setStep("writing " + fileName_);
    glb_->finish();
    addViewerPage(run, *file_, *glb_, info_);
    file_->complete();
    return {"Total triangles :", triangles_, degenerate_};
  }

 private:
  std::optional<ColourMap> map_;
  ViewerInfo info_;
  float direction_ = 0;
  GlbCamera camera_;
  std::string fileName_;
  std::optional<BinaryWriter> file_;
  std::optional<GlbWriter> glb_;
  std::uint64_t triangles_ = 0, degenerate_ = 0;
};

}  // namespace

void convertSurfaceToGltf(Run& run, TriangleSource source) {
  GltfSurfaceRoad road;
  convertSurface(run, source, road);
}

}  // namespace morwenth
