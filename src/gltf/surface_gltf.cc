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

constexpr int kColours = ColourMap::kEntries;
// The POV-Ray mesh scene's finishes.
constexpr Look kPlainLook{0.15f, 0.6f, 0};
constexpr Look kMetalLook{0.15f, 0.3f, 0.6f};

// What the rules and the options make of the triangles.
struct SurfaceRules {
  const ColourRules& colours;
  const CornerNormals* smooth = nullptr;
  bool byColour = false;  // with a map: a list for each colour
};

Vec3f asFloats(const Vertex& v) { return {v.x, v.z, -v.y}; }

// The colour list a triangle goes to, or nothing for a triangle left out as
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

// The triangles of a pass, in vertex lists by colour.
struct SurfacePart {
  std::vector<VertexBlock> lists = std::vector<VertexBlock>(kColours);
  std::array<std::uint64_t, kColours> counts{};
  std::uint64_t degenerate = 0;
  void clear() {
    for (VertexBlock& b : lists) b.clear();
    counts.fill(0);
    degenerate = 0;
  }
};

// Corners in glTF's order: the mirror turns the corner order over, and the
// patch normal (turned round from the corners' order) then faces the front.
void putTriangle(SurfacePart& to, const Triangle& t, const SurfaceRules& rules, bool counting) {
  Triangle cut;
  Vertex normal;
  const std::optional<int> list = listOf(t, rules, cut, normal);
  if (!list) {
    ++to.degenerate;
    return;
  }
  const auto i = static_cast<std::size_t>(*list);
  ++to.counts[i];
  if (counting) return;
  VertexBlock& block = to.lists[i];
  for (const std::size_t k : {0, 2, 1}) {
    const Vertex n = rules.smooth != nullptr ? cornerNormal(*rules.smooth, cut.v[k], normal) : normal;
    block.put(asFloats(cut.v[k]), asFloats(n));
  }
}

// Every triangle of `data` (from where it stands) into `to`; `drain` runs
// whenever the lists have grown large, and at the end.
template <class Drain>
void surfaceLines(SurfacePart& to, TextReader& data, TriangleSource source, const SurfaceRules& rules, bool counting,
                  TriangleLines& lines, Drain&& drain) {
  constexpr std::size_t kDrainBytes = 1 << 20;
  std::size_t pending = 0;
  forEachDataTriangle(data, source, lines, [&](const Triangle& t) {
    putTriangle(to, t, rules, counting);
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

// One pass over the data file: counting (each colour's triangles) or
// writing them to their geometries.
SurfacePart surfacePass(Run& run, TextReader& data, TriangleSource source, const DataScan& scan,
                        const SurfaceRules& rules, GlbWriter* glb, const std::array<int, kColours>& geometryOf) {
  const bool counting = glb == nullptr;
  SurfacePart total;
  auto drainInto = [&](SurfacePart& from) {
    for (std::size_t i = 0; i < from.lists.size(); ++i) {
      if (from.lists[i].count == 0) continue;
      glb->putVertices(geometryOf[i], from.lists[i]);
      from.lists[i].clear();
    }
  };
  PiecePass<SurfacePiece> pass;
  pass.make = [] { return std::make_unique<SurfacePiece>(); };
  pass.convert = [&](TextReader& piece, SurfacePiece& to) {
    to.part.clear();
    surfaceLines(to.part, piece, source, rules, counting, to.lines, [](SurfacePart&) {});
  };
  pass.join = [&](const LinePiece&, SurfacePiece& piece) {
    if (!counting) drainInto(piece.part);
    for (std::size_t i = 0; i < total.counts.size(); ++i) total.counts[i] += piece.part.counts[i];
    total.degenerate += piece.part.degenerate;
  };
  TriangleLines lines;
  runSecondPass(
      run, data, scan,
      [&] {
        surfaceLines(total, data, source, rules, counting, lines, [&](SurfacePart& part) {
          if (!counting) drainInto(part);
        });
      },
      pass);
  return total;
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

  GlbWriter glb(file, info.baseName);
  glb.setCamera(camera);
  addViewerLights(glb, info);
  const Look look = run.options.metal ? kMetalLook : kPlainLook;
  const int mesh = glb.addMesh(kSurfaceName);
  std::array<int, kColours> geometryOf{};
  if (map) {
    // Each colour's triangles in one list of known length, so the lists are
    // written in place as the file is read.
    const std::array<int, kColours> none{};
    const SurfacePart counted = surfacePass(run, data, source, scan, rules, nullptr, none);
    data = openInput(run, dataFileName);
    for (int i = 0; i < kColours; ++i) {
      const std::uint64_t n = counted.counts[static_cast<std::size_t>(i)];
      if (n == 0) continue;
      const int material = glb.addMaterial(materialFor(mapColourName(i), map->rgb[static_cast<std::size_t>(i)], look));
      geometryOf[static_cast<std::size_t>(i)] = glb.addGeometry(3 * n);
      glb.addPrimitive(mesh, geometryOf[static_cast<std::size_t>(i)], material);
    }
  } else {
    const int material = glb.addMaterial(materialFor(kPlainTextureName, kPlum, look));
    geometryOf[0] = glb.addGeometry(kGrowing);
    glb.addPrimitive(mesh, geometryOf[0], material);
  }
  glb.start();
  SurfacePart written = surfacePass(run, data, source, scan, rules, &glb, geometryOf);
  data.close();
  glb.finish();
  file.commit();
  std::uint64_t triangles = 0;
  for (std::uint64_t n : written.counts) triangles += n;
  writeSurfaceTotals(run.console, "Total triangles :", triangles, written.degenerate);
}

}  // namespace morwenth
