/*
 * Converts surface data into an include file holding one mesh and a scene that shows it, through a
 * road object handed to convertSurface. Its steps build on each other's members: reading the
 * inputs fixes the file names and the camera direction, creating the outputs needs those names,
 * and the triangles then go into the include file. Closing completes that file first and writes
 * the scene last, from the colours and counts the MeshOutput gathered on the way.
 */
#include "pov/mesh_scene.h"

#include <optional>
#include <string>

#include "pov/camera_lights.h"
#include "pov/include_line.h"
#include "pov/language_version.h"
#include "pov/map_pigments.h"
#include "pov/mesh_writer.h"
#include "run/converting_lines.h"
#include "scene/scene_banner.h"
#include "surface/surface_road.h"
#include "surface/text_pieces.h"
#include "surface/triangle_colour.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

constexpr char kFinishName[] = "Surface_finish";
constexpr char kPlainTextureName[] = "Surface_texture";

// The finish every texture shares: a plain one, or with "metal" anywhere in
// the command line a polished metal.
void writeFinish(TextWriter& out, const Run& run) {
  out.put("#declare ");
  out.put(kFinishName);
  if (run.options.metal)
    out.line(
        " = finish { metallic ambient 0.15 diffuse 0.5 brilliance 2 specular 0.8 roughness 0.02 reflection 0.2 };");
  else
    out.line(" = finish { ambient 0.15 diffuse 0.75 specular 0.2 roughness 0.05 };");
}

// The finish is referred to by name, so writeFinish has to run first. The texture's own name must
// be the one the include file uses: kPlainTextureName for the whole mesh, or colourTextureName of
// a map entry.
void writeTexture(TextWriter& out, std::string_view name, std::string_view pigment) {
  out.put("#declare ");
  out.put(name);
  out.put(" = texture { ");
  out.put(pigment);
  out.put(" finish { ");
  out.put(kFinishName);
  out.line(" } };");
}

// Written once the mesh is complete: only then is it known which colours its
// triangles name, and each of them must be declared before the include.
void writeMeshScene(TextWriter& out, const Run& run, const ViewerInfo& info, float direction, const ColourMap* map,
                    const MeshOutput& mesh, std::string_view includeName) {
  writeSceneBanner(out, run, BannerVariant::povMesh, out.name(), info.dataFileName, true);
  writeLanguageVersion(out);
  putIncludeLine(out, "colors.inc");
  writeCameraBlock(out, info, direction);
  out.emptyLine();
  writeLightLines(out, info.fromPoint, ",");
  out.emptyLine();
  writeFinish(out, run);
  if (map == nullptr) {
    writeTexture(out, kPlainTextureName, "pigment { color Plum }");
  } else {
    const MapTexts pigments = mapPigments(*map);
    for (std::size_t i = 0; i < mesh.used.size(); ++i) {
      // If the triangles named only entries 3 and 17, just Colour_3 and Colour_17 are declared,
      // however many entries the map has.
      if (mesh.used[i]) writeTexture(out, colourTextureName(static_cast<int>(i)), pigments[i]);
    }
  }
  out.emptyLine();
  putIncludeLine(out, includeName);
  out.emptyLine();
  // Stays false when the data gave no triangle or only degenerate ones; the include file then
  // declares no object of that name, and naming it here would stop the scene from parsing.
  if (mesh.opened) {
    out.put("object { ");
    out.put(kMeshName);
    out.line(" }");
  } else {
    out.line("// " + info.dataFileName + " holds no triangle to show");
  }
  out.emptyLine();
}

class MeshRoad final : public SurfaceRoad {
 public:
  MeshRoad() : SurfaceRoad(ColourRoad::polygonMesh, ColourRoad::triangleMesh) {}
  const ViewerInfo& readInputs(Run& run) override {
    if (!run.options.mapFileName.empty()) map_ = readColourMap(run, "POV-Ray 3.7");
    // The direction is worked out inside the callback, from the viewer info as far as it is filled
    // at that moment, and kept for the camera block that close() writes.
    info_ = readViewerInfo(run, InfoEcho::standard,
                           [&](const ViewerInfo& partial) { direction_ = dataFileDirection(partial); });
    sceneName_ = info_.baseName + ".pov";
    includeName_ = info_.baseName + ".inc";
    return info_;
  }
  SurfaceOutputs outputs() const override {
    return {{sceneName_, includeName_}, sceneName_ + " + " + includeName_, kPovTagColour, "(for POV v3.7)"};
  }
  void createOutputs(Run& run) override {
    scene_.emplace(createOutput(run, sceneName_));
    include_.emplace(createOutput(run, includeName_));
    include_->line("// ___" + includeName_ + "___");
  }
  ColourRules colourRules(const Run& run, const HeightRange& heights, TriangleSource source) const override {
    return patchColourRules(run, info_, heights, source);
  }
  void writeTriangles(SurfaceData& data) override {
    // Holds a reference to the writer inside include_, so createOutputs must have run before. A
    // map makes each triangle name a texture, and normals in the data make the triangles smooth
    // ones.
    to_.emplace(*include_, map_.has_value(), data.normals != nullptr);
    TextPass<MeshOutput> pass(*to_);
    runTrianglePass(data, pass);
  }
  SurfaceTotals close(Run& run) override {
    // With a map the empty name leaves out the mesh-wide texture, as each triangle already carries
    // its own.
    closeMesh(*to_, map_ ? "" : kPlainTextureName);
    include_->complete();
    writeMeshScene(*scene_, run, info_, direction_, map_ ? &*map_ : nullptr, *to_, includeName_);
    scene_->complete();
    return {"Total triangles :", to_->triangleCount, to_->degenerateCount};
  }

 private:
  std::optional<ColourMap> map_;
  ViewerInfo info_;
  float direction_ = 0;
  std::string sceneName_, includeName_;
  std::optional<TextWriter> scene_, include_;
  // Declared after include_, whose writer it refers to, so that it is destroyed before that
  // writer.
  std::optional<MeshOutput> to_;
};

}  // namespace

void convertMesh(Run& run, TriangleSource source) {
  MeshRoad road;
  convertSurface(run, source, road);
}

}  // namespace morwenth
