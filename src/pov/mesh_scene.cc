#include "pov/mesh_scene.h"

#include <memory>
#include <optional>
#include <string>

#include "pov/camera_lights.h"
#include "pov/language_version.h"
#include "pov/map_pigments.h"
#include "pov/mesh_writer.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/output_names.h"
#include "scene/scene_banner.h"
#include "surface/corner_normals.h"
#include "surface/data_pieces.h"
#include "surface/data_triangles.h"
#include "surface/polygon_data.h"
#include "surface/surface_totals.h"
#include "surface/triangle_colour.h"
#include "text/piece_pass.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

constexpr char kFinishName[] = "Surface_finish";
constexpr char kPlainTextureName[] = "Surface_texture";

void putIncludeLine(TextWriter& out, std::string_view name) {
  out.put("# include \"");
  out.put(name);
  out.line("\"");
}

// The finish every texture shares: a plain one, or with "metal" anywhere in
// the command line a polished metal.
void writeFinish(TextWriter& out, const Run& run) {
  out.put("#declare ");
  out.put(kFinishName);
  if (run.options.metal)
    out.line(" = finish { metallic ambient 0.15 diffuse 0.5 brilliance 2 specular 0.8 roughness 0.02 reflection 0.2 };");
  else
    out.line(" = finish { ambient 0.15 diffuse 0.75 specular 0.2 roughness 0.05 };");
}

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
void writeMeshScene(TextWriter& out, const Run& run, const ViewerInfo& info, float direction,
                    const ColourMap* map, const MeshOutput& mesh, std::string_view includeName) {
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
      if (mesh.used[i]) writeTexture(out, colourTextureName(static_cast<int>(i)), pigments[i]);
    }
  }
  out.emptyLine();
  putIncludeLine(out, includeName);
  out.emptyLine();
  if (mesh.opened) {
    out.put("object { ");
    out.put(kMeshName);
    out.line(" }");
  } else {
    out.line("// " + info.dataFileName + " holds no triangle to show");
  }
  out.emptyLine();
}

// Every triangle of the second pass's reader (from where it stands) into the
// mesh.
void meshLines(MeshOutput& to, TextReader& data, TriangleSource source, const ColourRules& rules,
               TriangleLines& lines) {
  forEachDataTriangle(data, source, lines,
                      [&](const Triangle& t) { writeMeshTriangle(to, t, colourIndexOf(t, rules)); });
}

// The mesh lines one worker makes of a piece of the data file. The mesh's
// first line is the join's to write, before the first triangle of all.
struct MeshPiece {
  MeshPiece(bool textured, const CornerNormals* smooth) : to(out, textured) { to.smooth = smooth; }
  TextWriter out;
  MeshOutput to;
  TriangleLines lines;
};

// The second pass: on one thread, or cut into pieces that the workers turn
// into mesh lines side by side, the counts and the colours used joined in
// file order.
void writeMeshTriangles(Run& run, MeshOutput& to, TextReader& data, TriangleSource source, const ColourRules& rules,
                        const DataScan& scan) {
  PiecePass<MeshPiece> pass;
  pass.make = [&to] { return std::make_unique<MeshPiece>(to.textured, to.smooth); };
  pass.convert = [&](TextReader& piece, MeshPiece& part) {
    part.out.clearText();
    part.to.opened = true;
    part.to.used.fill(false);
    part.to.triangleCount = part.to.degenerateCount = 0;
    meshLines(part.to, piece, source, rules, part.lines);
  };
  pass.join = [&to](const LinePiece&, const MeshPiece& part) {
    if (part.to.triangleCount > 0 && !to.opened) openMesh(to);
    to.out.putFinished(part.out.text());
    to.triangleCount += part.to.triangleCount;
    to.degenerateCount += part.to.degenerateCount;
    for (std::size_t i = 0; i < to.used.size(); ++i) to.used[i] = to.used[i] || part.to.used[i];
  };
  TriangleLines lines;
  runSecondPass(run, data, scan, [&] { meshLines(to, data, source, rules, lines); }, pass);
}

}  // namespace

void convertMesh(Run& run, TriangleSource source) {
  noteIdleColouring(run, source == TriangleSource::polygonData ? ColourRoad::polygonMesh : ColourRoad::triangleMesh);
  std::optional<ColourMap> map;
  if (!run.options.mapFileName.empty()) map = readColourMap(run, "POV-Ray 3.7");
  float direction = 0;
  const ViewerInfo info = readViewerInfo(run, InfoEcho::standard,
                                         [&](const ViewerInfo& partial) { direction = dataFileDirection(partial); });
  const std::string& dataFileName = info.dataFileName;
  const std::string sceneName = info.baseName + ".pov";
  const std::string includeName = info.baseName + ".inc";
  refuseOutputsOverInputs(run, {sceneName, includeName}, {{dataFileName, kDataFileRole}});
  run.arm(FailureEnd::infoFile);
  openInput(run, dataFileName).close();  // no file is written for a missing data file

  writeConvertingLines(run.console, dataFileName, sceneName + " + " + includeName, 16 + 13, "(for POV v3.7)", false);
  TextWriter scene = createOutput(run, sceneName);
  TextWriter include = createOutput(run, includeName);
  include.line("// ___" + includeName + "___");

  const DataScan scan = scanDataHeights(run, dataFileName, source);
  const HeightRange& heights = scan.heights;
  noteTriangleCount(run, info, heights.triangles);
  TextReader data = openInput(run, dataFileName);
  const ColourRules rules = patchColourRules(run, info, heights, source);
  MeshOutput to{include, map.has_value()};
  CornerNormals smooth;
  if (run.options.smooth) {
    run.console.line("Smoothing......");
    smooth = gatherCornerNormals(data, source);
    data = openInput(run, dataFileName);
    to.smooth = &smooth;
  }
  writeMeshTriangles(run, to, data, source, rules, scan);
  data.close();
  closeMesh(to, map ? "" : kPlainTextureName);
  include.commit();
  writeMeshScene(scene, run, info, direction, map ? &*map : nullptr, to, includeName);
  scene.commit();
  writeSurfaceTotals(run.console, "Total triangles :", to.triangleCount, to.degenerateCount);
}

}  // namespace morwenth
