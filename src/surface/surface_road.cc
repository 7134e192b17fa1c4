#include "surface/surface_road.h"

#include <optional>
#include <utility>

#include "run/converting_lines.h"
#include "run/output_names.h"
#include "surface/data_triangles.h"
#include "surface/polygon_data.h"
#include "surface/surface_totals.h"
#include "text/piece_pass.h"

namespace morwenth {

namespace {

// A part and the lines its reader keeps, for one piece under way.
struct PieceOf {
  std::unique_ptr<TrianglePart> part;
  TriangleLines lines;
};

// Every triangle of `reader` (from where it stands) to `part`, coloured or
// not.
void takeTriangles(TextReader& reader, const SurfaceData& data, bool coloured, TrianglePart& part,
                   TriangleLines& lines) {
  forEachDataTriangle(reader, data.source, lines, [&](const Triangle& t) {
    part.take(t, coloured ? colourIndexOf(t, data.rules) : 0);
  });
}

void runPass(SurfaceData& data, TrianglePass& pass, bool coloured) {
  if (data.read) data.reader = openInput(data.run, data.fileName);
  data.read = true;
  PiecePass<PieceOf> pieces;
  pieces.make = [&pass] { return std::make_unique<PieceOf>(PieceOf{pass.makePart(), {}}); };
  pieces.convert = [&](TextReader& piece, PieceOf& to) {
    to.part->clear();
    takeTriangles(piece, data, coloured, *to.part, to.lines);
    to.part->done();
  };
  pieces.join = [&pass](const LinePiece&, const PieceOf& piece) { pass.join(*piece.part); };
  TriangleLines lines;
  runSecondPass(
      data.run, data.reader, data.scan,
      [&] {
        takeTriangles(data.reader, data, coloured, pass.whole(), lines);
        pass.whole().done();
      },
      pieces);
}

// The smoothing pass's part: every worker adds to the one table.
class GatherPart final : public TrianglePart {
 public:
  explicit GatherPart(CornerNormals& normals) : batch_(normals) {}
  void clear() override {}
  void take(const Triangle& t, int) override { gatherTriangle(batch_, t); }
  void done() override { flushCorners(batch_); }

 private:
  CornerBatch batch_;
};

class GatherPass final : public TrianglePass {
 public:
  explicit GatherPass(CornerNormals& normals) : normals_(normals), whole_(normals) {}
  std::unique_ptr<TrianglePart> makePart() override { return std::make_unique<GatherPart>(normals_); }
  TrianglePart& whole() override { return whole_; }
  void join(TrianglePart&) override {}

 private:
  CornerNormals& normals_;
  GatherPart whole_;
};

}  // namespace

void runTrianglePass(SurfaceData& data, TrianglePass& pass) { runPass(data, pass, true); }

void convertSurface(Run& run, TriangleSource source, SurfaceRoad& road) {
  noteIdleColouring(run, source == TriangleSource::polygonData ? road.polygonColouring : road.triangleColouring);
  const ViewerInfo& info = road.readInputs(run);
  const std::string& dataFileName = info.dataFileName;
  const SurfaceOutputs outputs = road.outputs();
  refuseOutputsOverInputs(run, outputs.names, {{dataFileName, kDataFileRole}});
  run.arm(FailureEnd::infoFile);
  openInput(run, dataFileName).close();  // no file is written for a missing data file

  writeConvertingLines(run.console, dataFileName, outputs.shown, outputs.tagColour, outputs.tag, false);
  road.createOutputs(run);

  std::optional<CornerNormals> smooth;
  if (run.options.smooth) smooth.emplace();
  const DataScan scan = scanDataHeights(run, dataFileName, source, smooth ? &*smooth : nullptr);
  noteTriangleCount(run, info, scan.heights.triangles);
  TextReader reader = openInput(run, dataFileName);
  if (road.smoothingLineAlways() || run.options.smooth) run.console.line("Smoothing......");
  const ColourRules rules = road.colourRules(run, scan.heights, source);
  SurfaceData data{run, source, dataFileName, scan, rules, nullptr, std::move(reader)};
  if (smooth) {
    if (!scan.smoothed) {
      smooth.emplace();  // what the height pass began is taken again from the start
      GatherPass gather(*smooth);
      runPass(data, gather, false);
    }
    data.smooth = &*smooth;
  }
  road.writeTriangles(data);
  data.reader.close();
  // The corner normals are done with: a road's closing (a glTF file packed)
  // may want their memory.
  data.smooth = nullptr;
  smooth.reset();
  const SurfaceTotals totals = road.close(run);
  writeSurfaceTotals(run.console, totals.label, totals.written, totals.degenerate);
}

}  // namespace morwenth
