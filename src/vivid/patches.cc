#include "vivid/patches.h"

#include <optional>
#include <string>

#include "common/converting_lines.h"
#include "common/colour_map.h"
#include "common/number_text.h"
#include "common/polygon_data.h"
#include "common/text_file.h"
#include "vivid/patch_colour.h"
#include "vivid/patch_scene.h"
#include "vivid/patch_writer.h"
#include "vivid/triangle_data.h"
#include "vivid/vivid_view.h"

namespace morwenth {

namespace {

// The lines of the second pass, kept so that reading allocates nothing once
// the longest line has been seen.
struct LineBuffers {
  std::string first, second, third;
  TriangleTexts texts;
};

Vertex polygonVertex(const std::string& line) {
  const VertexNumbers n = parseVertexText(line);
  return {single(n.a), single(-n.b), single(n.c + 1)};
}

Vertex asRead(const VertexNumbers& n) { return {single(n.a), single(n.b), single(n.c)}; }

// The next triangle of the second pass into `t`; false for a line that
// stands between triangles.
bool readTriangle(TextReader& data, PatchSource source, LineBuffers& lines, Triangle& t) {
  if (source == PatchSource::polygonData) {
    // Only the first line of a group may be passed over; the other two are
    // vertex lines whatever they hold.
    data.readLine(lines.first);
    if (isPassedOver(lines.first)) return false;
    data.readLine(lines.second);
    data.readLine(lines.third);
    t.v = {polygonVertex(lines.first), polygonVertex(lines.second), polygonVertex(lines.third)};
    return true;
  }
  data.readLine(lines.first);
  if (lines.first.empty()) return false;  // a "{" line is split like any other here
  const std::array<VertexNumbers, 3> corners = triangleLineNumbers(lines.first, lines.texts);
  t.v = {asRead(corners[0]), asRead(corners[1]), asRead(corners[2])};
  return true;
}

void writeTotals(Run& run, const PatchOutput& done) {
  Console& con = run.console;
  con.put("Total patches :");
  con.put(printForm(countValue(done.patchCount)));
  con.endLine();
  if (done.degenerateCount > 0) {
    con.put("Degenerate triangles (excluded): ");
    con.put(printForm(countValue(done.degenerateCount)));
    con.endLine();
  }
  con.line("Done!");
}

// Both roads: they differ only in how a triangle is read, in the first pass,
// in two colour rules and in the end of the scene file.
void convertPatches(Run& run, PatchSource source) {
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

  const HeightRange heights = source == PatchSource::polygonData ? scanPolygonHeights(run, dataFileName)
                                                                 : scanTriangleHeights(run, dataFileName);
  TextReader data = openInput(run, dataFileName);
  run.console.line("Smoothing......");
  const ColourRules rules = colourRulesFor(run, view, heights, source);
  PatchOutput to{object, map ? &*map : nullptr};
  LineBuffers lines;
  Triangle t;
  while (!data.atEnd()) {
    if (readTriangle(data, source, lines, t)) writePatch(to, t, patchColourIndex(t, rules));
  }
  writePatchCountLine(to);
  object.commit();
  data.close();
  writeTotals(run, to);
}

}  // namespace

void convertPolygonData(Run& run) { convertPatches(run, PatchSource::polygonData); }
void convertTriangleData(Run& run) { convertPatches(run, PatchSource::triangleData); }

}  // namespace morwenth
