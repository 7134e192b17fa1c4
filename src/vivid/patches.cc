/*
 * Supplies the ViVid steps that convertSurface works through, with one road object for each
 * conversion. The steps build on each other through the members: readInputs fills the map and the
 * view, createOutputs takes the file names from the view, writeTriangles sets up the patch output
 * over the open object file, and close reads its counts.
 */
#include "vivid/patches.h"

#include <optional>
#include <string>

#include "run/converting_lines.h"
#include "surface/surface_road.h"
#include "surface/text_pieces.h"
#include "surface/triangle_colour.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"
#include "vivid/map_surfaces.h"
#include "vivid/patch_scene.h"
#include "vivid/patch_writer.h"
#include "vivid/vivid_view.h"

namespace morwenth {

namespace {

// Both data files: they differ only in how a triangle is read, in the first
// pass, in two colour rules and in the end of the scene file.
class PatchRoad final : public SurfaceRoad {
 public:
  explicit PatchRoad(TriangleSource source)
      : SurfaceRoad(ColourRoad::polygonPatches, ColourRoad::trianglePatches), source_(source) {}
  const ViewerInfo& readInputs(Run& run) override {
    // map_ stays empty without a map, and writeTriangles then passes a null pointer, so no surface
    // lines are written.
    if (!run.options.mapFileName.empty()) map_ = mapSurfaces(readColourMap(run));
    view_ = readVividView(run);
    return view_.info;
  }
  SurfaceOutputs outputs() const override {
    return {{view_.sceneFileName, view_.objectFileName},
            view_.sceneFileName + " + " + view_.objectFileName,
            kVividTagColour,
            "(for ViVid.)"};
  }
  void createOutputs(Run& run) override {
    writePatchScene(run, view_, source_);
    object_.emplace(createOutput(run, view_.objectFileName));
  }
  ColourRules colourRules(const Run& run, const HeightRange& heights, TriangleSource source) const override {
    return colourRulesFor(run, view_.info, heights, source);
  }
  bool smoothingLineAlways() const override { return true; }
  void writeTriangles(SurfaceData& data) override {
    // to_ keeps a reference to the writer in object_ and a pointer into map_, so neither may be
    // reset or replaced while to_ is in use.
    to_.emplace(*object_, map_ ? &map_->surface : nullptr, data.normals != nullptr);
    TextPass<PatchOutput> pass(*to_);
    runTrianglePass(data, pass);
  }
  SurfaceTotals close(Run&) override {
    // The count line belongs to the object file, so it has to be written before the file is
    // completed.
    writePatchCountLine(*to_);
    object_->complete();
    return {"Total patches :", to_->patchCount, to_->degenerateCount};
  }

 private:
  TriangleSource source_;
  std::optional<MapSurfaces> map_;
  VividView view_;
  std::optional<TextWriter> object_;
  std::optional<PatchOutput> to_;
};

void convertPatches(Run& run, TriangleSource source) {
  PatchRoad road(source);
  convertSurface(run, source, road);
}

}  // namespace

void convertPolygonData(Run& run) { convertPatches(run, TriangleSource::polygonData); }
void convertTriangleData(Run& run) { convertPatches(run, TriangleSource::triangleData); }

}  // namespace morwenth
