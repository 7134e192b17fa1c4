#include "gltf/surface_gltf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gltf/glb_writer.h"
#include "gltf/gltf_axes.h"
#include "gltf/gltf_view.h"
#include "gltf/scene_colours.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/output_names.h"
#include "surface/corner_normals.h"
#include "surface/data_pieces.h"
#include "surface/data_triangles.h"
#include "surface/polygon_data.h"
#include "surface/surface_totals.h"
#include "surface/triangle_colour.h"
#include "text/piece_pass.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

// The POV-Ray mesh scene's finishes.
constexpr Look kPlainLook{0.15f, 0.6f, 0};
constexpr Look kMetalLook{0.15f, 0.3f, 0.6f};

// What the rules and the options make of the triangles.
struct SurfaceRules {
  const ColourRules& colours;
  const CornerNormals* smooth = nullptr;
  bool byColour = false;  // with a map: each corner names its colour's palette entry
};

Vec3f asFloats(const Vertex& v) { return {v.x, v.z, -v.y}; }

// The palette entry of a triangle, or nothing for a triangle left out as
// degenerate; the colour is worked out first, as on the mesh road, so that
// its faults come alike.
std::optional<int> listOf(const Triangle& t, const SurfaceRules& rules, Triangle& cut, Vertex& normal) {
  const int colour = colourIndexOf(t, rules.colours);
  cut = cutCorners(t);
  const std::optional<Vertex> n = patchNormal(cut);
  if (!n) return std::nullopt;
  normal = *n;
  return rules.byColour ? colour : 0;
}

// The triangles of a pass, their corners in order.
struct SurfacePart {
  VertexBlock corners;
  std::uint64_t triangles = 0;
  std::uint64_t degenerate = 0;
  void clear() {
    corners.clear();
    triangles = 0;
    degenerate = 0;
  }
};

// Corners in glTF's order: the mirror turns the corner order over, and the
// patch normal (turned round from the corners' order) then faces the front.
void putTriangle(SurfacePart& to, const Triangle& t, const SurfaceRules& rules) {
  Triangle cut;
  Vertex normal;
  const std::optional<int> entry = listOf(t, rules, cut, normal);
  if (!entry) {
    ++to.degenerate;
    return;
  }
  ++to.triangles;
  for (const std::size_t k : {0, 2, 1}) {
    const Vertex n = rules.smooth != nullptr ? cornerNormal(*rules.smooth, cut.v[k], normal) : normal;
    to.corners.put(asFloats(cut.v[k]), asFloats(n), static_cast<std::uint32_t>(*entry));
  }
}

// Every triangle of `data` (from where it stands) into `to`; `drain` runs
// whenever the lists have grown large, and at the end.
template <class Drain>
void surfaceLines(SurfacePart& to, TextReader& data, TriangleSource source, const SurfaceRules& rules,
                  TriangleLines& lines, Drain&& drain) {
  constexpr std::size_t kDrainBytes = 1 << 20;
  std::size_t pending = 0;
  forEachDataTriangle(data, source, lines, [&](const Triangle& t) {
    putTriangle(to, t, rules);
    pending += 3 * kVertexBytes;
    if (pending >= kDrainBytes) {
      drain(to);
      pending = 0;
    }
  });
  drain(to);
}

struct SurfacePiece {
  SurfacePart part;
  TriangleLines lines;
};

// The pass over the data file that writes its triangles to the geometry.
SurfacePart surfacePass(Run& run, TextReader& data, TriangleSource source, const DataScan& scan,
                        const SurfaceRules& rules, GlbWriter& glb, int geometry, const VertexForm& form) {
  SurfacePart total;
  auto drainInto = [&](SurfacePart& from) {
    glb.putVertices(geometry, from.corners);
    from.corners.clear();
  };
  PiecePass<SurfacePiece> pass;
  pass.make = [] { return std::make_unique<SurfacePiece>(); };
  pass.convert = [&](TextReader& piece, SurfacePiece& to) {
    to.part.clear();
    surfaceLines(to.part, piece, source, rules, to.lines, [](SurfacePart&) {});
    to.part.corners.weldFor(form);
  };
  pass.join = [&](const LinePiece&, SurfacePiece& piece) {
    drainInto(piece.part);
    total.triangles += piece.part.triangles;
    total.degenerate += piece.part.degenerate;
  };
  TriangleLines lines;
  runSecondPass(
      run, data, scan, [&] { surfaceLines(total, data, source, rules, lines, drainInto); }, pass);
  return total;
}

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

}  // namespace

void convertSurfaceToGltf(Run& run, TriangleSource source) {
  noteIdleColouring(run, source == TriangleSource::polygonData ? ColourRoad::polygonMesh : ColourRoad::triangleMesh);
  std::optional<ColourMap> map;
  if (!run.options.mapFileName.empty()) map = readColourMap(run, kGltfVersion);
  float direction = 0;
  const ViewerInfo info = readViewerInfo(run, InfoEcho::standard,
                                         [&](const ViewerInfo& partial) { direction = dataFileDirection(partial); });
  const GlbCamera camera = viewerCamera(info, direction);
  const std::string& dataFileName = info.dataFileName;
  const std::string fileName = info.baseName + ".glb";
  refuseOutputsOverInputs(run, {fileName}, {{dataFileName, kDataFileRole}});
  run.arm(FailureEnd::infoFile);
  openInput(run, dataFileName).close();  // no file is written for a missing data file

  writeConvertingLines(run.console, dataFileName, fileName, 16 + 13, "(for glTF 2.0)", false);
  TextWriter file = createOutput(run, fileName);

  const DataScan scan = scanDataHeights(run, dataFileName, source);
  noteTriangleCount(run, info, scan.heights.triangles);
  TextReader data = openInput(run, dataFileName);
  const ColourRules colours = patchColourRules(run, info, scan.heights, source);
  SurfaceRules rules{colours, nullptr, map.has_value()};
  CornerNormals smooth;
  if (run.options.smooth) {
    run.console.line("Smoothing......");
    smooth = gatherCornerNormals(data, source);
    data = openInput(run, dataFileName);
    rules.smooth = &smooth;
  }

  GlbWriter glb(file, info.baseName, run.dir);
  if (run.options.compress) glb.compress();
  glb.setCamera(camera);
  addViewerLights(glb, info);
  const bool metal = run.options.commandText.find("metal") != std::string::npos;
  const Look look = metal ? kMetalLook : kPlainLook;
  // One primitive whatever the colouring: with a map, each corner takes its
  // colour from the palette texture.
  const int mesh = glb.addMesh(kSurfaceName);
  VertexForm form;
  form.normals = run.options.smooth;
  form.palette = map.has_value();
  const int geometry = glb.addGeometry(form);
  GlbMaterial material = materialFor(kPlainTextureName, kPlum, look);
  if (map) {
    glb.setPalette(paletteOf(*map));
    material = materialFor(kMapTextureName, {1, 1, 1}, look);
    material.palette = true;
  }
  glb.addPrimitive(mesh, geometry, glb.addMaterial(material));
  glb.start();
  SurfacePart written = surfacePass(run, data, source, scan, rules, glb, geometry, form);
  data.close();
  // The corner normals are done with: their memory is the file's to pack.
  smooth = CornerNormals();
  glb.finish();
  file.commit();
  writeSurfaceTotals(run.console, "Total triangles :", written.triangles, written.degenerate);
}

}  // namespace morwenth
