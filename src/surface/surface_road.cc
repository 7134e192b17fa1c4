#include "surface/surface_road.h"

#include <functional>
#include <optional>
#include <utility>

#include "base/failure.h"
#include "run/converting_lines.h"
#include "run/output_names.h"
#include "surface/corner_normals.h"
#include "surface/data_triangles.h"
#include "surface/polygon_data.h"
#include "surface/surface_totals.h"
#include "text/piece_pass.h"

namespace morwenth {

namespace {

// What reads the triangles of one piece of a pass, in the piece's order.
class PassPiece {
 public:
  virtual ~PassPiece() = default;
  // Before the piece's first triangle: where the piece starts in the file.
  virtual void startAt(std::uint64_t offset) = 0;
  virtual void take(const Triangle& t) = 0;
  virtual void done() = 0;
};

// One pass over the data file in pieces, on one worker or many alike: each
// piece read by a PassPiece of `make`, each given to `join` in file order.
void runPass(SurfaceData& data, PassKind kind, const std::function<std::unique_ptr<PassPiece>()>& make,
             const std::function<void(PassPiece&)>& join) {
  if (data.read) data.reader = openInput(data.run, data.fileName);
  data.read = true;
  struct Held {
    std::unique_ptr<PassPiece> piece;
    TriangleLines lines;
  };
  PiecePass<Held> pieces;
  pieces.make = [&make] { return std::make_unique<Held>(Held{make(), {}}); };
  pieces.begin = [](const LinePiece& piece, Held& to) { to.piece->startAt(piece.offset); };
  pieces.convert = [&data](TextReader& piece, Held& to) {
    forEachDataTriangle(piece, data.source, to.lines, [&](const Triangle& t) { to.piece->take(t); });
    to.piece->done();
  };
  pieces.join = [&join](const LinePiece&, const Held& piece) { join(*piece.piece); };
  runSecondPass(data.run, data.reader, data.scan, pieces, kind);
}

// A road's part in a writing pass: each triangle coloured, its corners put
// in the road's form and given its normals before the part takes it.
class WritingPiece final : public PassPiece {
 public:
  WritingPiece(const SurfaceData& data, std::unique_ptr<TrianglePart> road) : part(std::move(road)), data_(data) {
    if (data.normals != nullptr) normals_.emplace(*data.normals);
  }
  void startAt(std::uint64_t offset) override {
    if (normals_) normals_->startAt(offset);
    part->clear();
  }
  void take(const Triangle& t) override {
    triangle_.colour = colourIndexOf(t, data_.rules);
    triangle_.written = writtenCorners(t, data_.corners);
    triangle_.normal = patchNormal(triangle_.written);
    if (const std::optional<Point3>& n = triangle_.normal) {
      triangle_.corners = normals_ ? normals_->next(triangle_.written, *n) : std::array<Point3, 3>{*n, *n, *n};
    }
    part->take(triangle_);
  }
  void done() override { part->done(); }
  std::unique_ptr<TrianglePart> part;

 private:
  const SurfaceData& data_;
  std::optional<StreamedNormalReader> normals_;
  SurfaceTriangle triangle_;
};

// A piece of the pass that gathers the corners' shares, noted in file
// order when it is joined.
class GatheringPiece final : public PassPiece {
 public:
  explicit GatheringPiece(CornerForm form) : form_(form) {}
  void startAt(std::uint64_t at) override {
    offset = at;
    clearPiece(corners);
  }
  void take(const Triangle& t) override { gatherCorners(corners, writtenCorners(t, form_)); }
  void done() override {}
  std::uint64_t offset = 0;
  PieceCorners corners;

 private:
  CornerForm form_;
};

// The pass of its own that gathers the corners' shares, where the height
// pass did not.
void gatherNormals(SurfaceData& data, StreamedNormals& normals) {
  runPass(
      data, PassKind::smoothing, [&data] { return std::make_unique<GatheringPiece>(data.corners); },
      [&normals](PassPiece& part) {
        auto& piece = static_cast<GatheringPiece&>(part);
        notePiece(normals, piece.offset, piece.corners);
      });
}

}  // namespace

void runTrianglePass(SurfaceData& data, TrianglePass& pass) {
  runPass(
      data, PassKind::writing, [&] { return std::make_unique<WritingPiece>(data, pass.makePart()); },
      [&pass](PassPiece& piece) { pass.join(*static_cast<WritingPiece&>(piece).part); });
}

void convertSurface(Run& run, TriangleSource source, SurfaceRoad& road) {
  noteIdleColouring(run, source == TriangleSource::polygonData ? road.polygonColouring : road.triangleColouring);
  const ViewerInfo& info = road.readInputs(run);
  const std::string& dataFileName = info.dataFileName;
  const SurfaceOutputs outputs = road.outputs();
  refuseOutputsOverInputs(run, outputs.names, {{dataFileName, kDataFileRole}});
  run.arm(FailureEnd::infoFile);
  openDataFile(run, dataFileName).close();  // no file is written for a missing data file

  writeConvertingLines(run.console, dataFileName, outputs.shown, outputs.tagColour, outputs.tag, false);
  road.createOutputs(run);

  // Under -smooth the corners are gathered in the height pass where it can
  // (triangle data, the spill file made), else in a pass of their own once
  // the colour rules are known, where a fault on the way is met as it always
  // was.
  std::unique_ptr<StreamedNormals> normals;
  if (run.options.smooth && source == TriangleSource::triangleData) {
    try {
      normals = std::make_unique<StreamedNormals>(run.dir, dataFileName, outputs.names.front());
    } catch (const OutputFault&) {
    }
  }
  const DataScan scan = scanDataHeights(run, dataFileName, source, normals.get(), road.cornerForm());
  noteTriangleCount(run, info, scan.heights.triangles);
  TextReader reader = openInput(run, dataFileName);
  if (road.smoothingLineAlways() || run.options.smooth) run.console.line("Smoothing......");
  const ColourRules rules = road.colourRules(run, scan.heights, source);
  SurfaceData data{run, source, road.cornerForm(), dataFileName, scan, rules, nullptr, std::move(reader)};
  if (run.options.smooth) {
    if (!scan.gathered) {
      normals.reset();
      normals = std::make_unique<StreamedNormals>(run.dir, dataFileName, outputs.names.front());
      gatherNormals(data, *normals);
    }
    finishNormals(*normals, run.smoothTableBytes, run.workers);
    data.normals = normals.get();
  }
  road.writeTriangles(data);
  data.reader.close();
  // The corner normals are done with: a road's closing (a glTF file packed)
  // may want their memory.
  data.normals = nullptr;
  normals.reset();
  const SurfaceTotals totals = road.close(run);
  writeSurfaceTotals(run.console, totals.label, totals.written, totals.degenerate);
}

}  // namespace morwenth
