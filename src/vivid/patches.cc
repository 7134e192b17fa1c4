#include "vivid/patches.h"

#include <memory>
#include <optional>
#include <string>

#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/output_names.h"
#include "surface/corner_normals.h"
#include "surface/data_pieces.h"
#include "surface/data_triangles.h"
#include "surface/polygon_data.h"
#include "surface/surface_totals.h"
#include "surface/triangle_colour.h"
#include "surface/triangle_data.h"
#include "text/number_text.h"
#include "text/piece_pass.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"
#include "vivid/map_surfaces.h"
#include "vivid/patch_scene.h"
#include "vivid/patch_writer.h"
#include "vivid/vivid_view.h"

namespace morwenth {

namespace {

// Every triangle of the second pass's reader (from where it stands) as a
// patch.
void patchLines(PatchOutput& to, TextReader& data, TriangleSource source, const ColourRules& rules,
                TriangleLines& lines) {
  forEachDataTriangle(data, source, lines, [&](const Triangle& t) { writePatch(to, t, colourIndexOf(t, rules)); });
}

// The patches one worker makes of a piece of the data file.
struct PatchPiece {
  PatchPiece(const MapTexts* map, const CornerNormals* smooth) : to(out, map) { to.smooth = smooth; }
  TextWriter out;
  PatchOutput to;
  TriangleLines lines;
};

// The second pass: on one thread as it always was, or cut into pieces that
// the workers turn into patches side by side, the counts summed as the
// pieces are joined.
void writePatches(Run& run, PatchOutput& to, TextReader& data, TriangleSource source, const ColourRules& rules,
                  const DataScan& scan) {
  PiecePass<PatchPiece> pass;
  pass.make = [&to] { return std::make_unique<PatchPiece>(to.map, to.smooth); };
  pass.convert = [&](TextReader& piece, PatchPiece& part) {
    part.out.clearText();
    part.to.patchCount = part.to.degenerateCount = 0;
    patchLines(part.to, piece, source, rules, part.lines);
  };
  pass.join = [&to](const LinePiece&, const PatchPiece& part) {
    to.out.putFinished(part.out.text());
    to.patchCount += part.to.patchCount;
    to.degenerateCount += part.to.degenerateCount;
  };
  TriangleLines lines;
  runSecondPass(run, data, scan, [&] { patchLines(to, data, source, rules, lines); }, pass);
}

// Both roads: they differ only in how a triangle is read, in the first pass,
// in two colour rules and in the end of the scene file.
void convertPatches(Run& run, TriangleSource source) {
  noteIdleColouring(run, source == TriangleSource::polygonData ? ColourRoad::polygonPatches
                                                              : ColourRoad::trianglePatches);
  std::optional<MapSurfaces> map;
  if (!run.options.mapFileName.empty()) map = mapSurfaces(readColourMap(run));
  const VividView view = readVividView(run);
  const std::string& dataFileName = view.info.dataFileName;
  refuseOutputsOverInputs(run, {view.sceneFileName, view.objectFileName}, {{dataFileName, kDataFileRole}});
  run.arm(FailureEnd::infoFile);
  openInput(run, dataFileName).close();  // no file is written for a missing data file

  writeConvertingLines(run.console, view.info.dataFileName, view.sceneFileName + " + " + view.objectFileName,
                       16 + 9, "(for ViVid.)", false);
  writePatchScene(run, view, source);
  TextWriter object = createOutput(run, view.objectFileName);

  const DataScan scan = scanDataHeights(run, dataFileName, source);
  noteTriangleCount(run, view.info, scan.heights.triangles);
  TextReader data = openInput(run, dataFileName);
  run.console.line("Smoothing......");
  const ColourRules rules = colourRulesFor(run, view.info, scan.heights, source);
  PatchOutput to{object, map ? &map->surface : nullptr};
  CornerNormals smooth;
  if (run.options.smooth) {
    smooth = gatherCornerNormals(data, source);
    data = openInput(run, dataFileName);
    to.smooth = &smooth;
  }
  writePatches(run, to, data, source, rules, scan);
  writePatchCountLine(to);
  object.commit();
  data.close();
  writeSurfaceTotals(run.console, "Total patches :", to.patchCount, to.degenerateCount);
}

}  // namespace

void convertPolygonData(Run& run) { convertPatches(run, TriangleSource::polygonData); }
void convertTriangleData(Run& run) { convertPatches(run, TriangleSource::triangleData); }

}  // namespace morwenth
