#include "vivid/patches.h"

#include <optional>
#include <string>

#include "common/colour_map.h"
#include "common/converting_lines.h"
#include "common/idle_colouring.h"
#include "common/number_text.h"
#include "common/polygon_data.h"
#include "common/progress.h"
#include "common/text_file.h"
#include "surface/corner_normals.h"
#include "surface/surface_totals.h"
#include "surface/triangle_colour.h"
#include "vivid/patch_scene.h"
#include "vivid/patch_writer.h"
#include "surface/data_triangles.h"
#include "surface/triangle_data.h"
#include "vivid/vivid_view.h"

namespace morwenth {

namespace {

// Both roads: they differ only in how a triangle is read, in the first pass,
// in two colour rules and in the end of the scene file.
void convertPatches(Run& run, TriangleSource source) {
  // The map texts are ViVid's whatever word came before "vivid".
  run.options.povTarget = false;
  noteIdleColouring(run, source == TriangleSource::polygonData ? ColourRoad::polygonPatches
                                                              : ColourRoad::trianglePatches);
  std::optional<ColourMap> map;
  if (!run.options.mapFileName.empty()) map = readColourMap(run);
  const VividView view = readVividView(run);
  const std::string& dataFileName = view.info.dataFileName;
  run.arm(FailureEnd::infoFile);
  openInput(run, dataFileName).close();  // no file is written for a missing data file

  writeConvertingLines(run.console, view.info.dataFileName, view.sceneFileName + " + " + view.objectFileName,
                       16 + 9, "(for ViVid.)", false);
  writePatchScene(run, view, source);
  TextWriter object = createOutput(run, view.objectFileName);

  const HeightRange heights = scanDataHeights(run, dataFileName, source);
  noteTriangleCount(run, view.info, heights.triangles);
  TextReader data = openInput(run, dataFileName);
  run.console.line("Smoothing......");
  const ColourRules rules = colourRulesFor(run, view.info, heights, source);
  PatchOutput to{object, map ? &*map : nullptr};
  CornerNormals smooth;
  if (run.options.smooth) {
    smooth = gatherCornerNormals(data, source);
    data = openInput(run, dataFileName);
    to.smooth = &smooth;
  }
  TriangleLines lines;
  Triangle t;
  {
    PassProgress progress(run.console, data);
    try {
      while (!data.atEnd()) {
        if (readDataTriangle(data, source, lines, t)) writePatch(to, t, colourIndexOf(t, rules));
      }
    } catch (const Fault& f) {
      rethrowPlaced(f, data.name(), data.lineNumber());
    }
  }
  writePatchCountLine(to);
  object.commit();
  data.close();
  writeSurfaceTotals(run.console, "Total patches :", to.patchCount, to.degenerateCount);
}

}  // namespace

void convertPolygonData(Run& run) { convertPatches(run, TriangleSource::polygonData); }
void convertTriangleData(Run& run) { convertPatches(run, TriangleSource::triangleData); }

}  // namespace morwenth
