#include "surface/surface_road.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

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
void runPass(SurfaceData& data, const std::function<std::unique_ptr<PassPiece>()>& make,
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
  pieces.join = [&join](const LinePiece&, Held& piece) { join(*piece.piece); };
  runSecondPass(data.run, data.reader, data.scan, pieces);
}

// A road's part in a writing pass: each triangle coloured, cut and given
// its normals before the part takes it.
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
    triangle_.cut = cutCorners(t);
    triangle_.normal = patchNormal(triangle_.cut);
    if (const std::optional<Point3>& n = triangle_.normal) {
      triangle_.corners = normals_ ? normals_->next(triangle_.cut, *n) : std::array<Point3, 3>{*n, *n, *n};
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

// A piece of one of the passes that gather the normals: each corner of the
// pass's range is noted with its entry, in file order, when it is joined.
class NotingPiece final : public PassPiece {
 public:
  explicit NotingPiece(CornerNormals& table) : batch_(table) { batch_.refs = &refs; }
  void startAt(std::uint64_t at) override {
    offset = at;
    refs.clear();
  }
  void take(const Triangle& t) override { gatherTriangle(batch_, t); }
  void done() override { flushCorners(batch_); }
  std::uint64_t offset = 0;
  std::vector<std::uint32_t> refs;

 private:
  CornerBatch batch_;
};

// One pass gathering the shards of `table` into `normals`.
void runNotingPass(SurfaceData& data, CornerNormals& table, StreamedNormals& normals) {
  beginNormalsPass(normals, table);
  runPass(
      data, [&table] { return std::make_unique<NotingPiece>(table); },
      [&normals](PassPiece& part) {
        auto& piece = static_cast<NotingPiece&>(part);
        notePiece(normals, piece.offset);
        noteRefs(normals, piece.refs);
      });
}

// The corners' normals, prepared once for every road: one pass over every
// shard while the table fits the run's budget; past it, passes each over as
// many of the table's shards as fit. How many is judged from the corners a
// shard held in the pass before, or at first from the share of distinct
// corners the table had met when it passed the budget.
void prepareNormals(SurfaceData& data, std::optional<StreamedNormals>& normals, const std::string& outputName) {
  Run& run = data.run;
  normals.emplace(run.dir, data.fileName, outputName);
  double distinctPerCorner = 1;
  {
    CornerNormals table;
    table.filling->budget = run.smoothTableBytes;
    runNotingPass(data, table, *normals);
    if (!table.filling->full) return finishNormalsPass(*normals, table, run.workers);
    distinctPerCorner = static_cast<double>(cornerCount(table)) /
                        static_cast<double>(std::max<std::uint64_t>(1, table.filling->corners));
  }
  normals.emplace(run.dir, data.fileName, outputName);  // what the full table noted is let go
  constexpr std::size_t kShards = CornerNormals::kShards;
  const double mostEntries = 0.8 * static_cast<double>(run.smoothTableBytes) / kBytesPerCorner;
  double perShard = distinctPerCorner * 3.0 * static_cast<double>(data.scan.heights.triangles) / kShards;
  for (std::size_t first = 0; first < kShards;) {
    const double fit = std::floor(mostEntries / std::max(1.0, perShard));
    const std::size_t count =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::min(fit, static_cast<double>(kShards))), 1, kShards - first);
    CornerNormals table;
    table.firstShard = first;
    table.endShard = first + count;
    runNotingPass(data, table, *normals);
    finishNormalsPass(*normals, table, run.workers);
    perShard = static_cast<double>(cornerCount(table)) / static_cast<double>(count);
    first += count;
  }
}

}  // namespace

void runTrianglePass(SurfaceData& data, TrianglePass& pass) {
  runPass(
      data, [&] { return std::make_unique<WritingPiece>(data, pass.makePart()); },
      [&pass](PassPiece& piece) { pass.join(*static_cast<WritingPiece&>(piece).part); });
}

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

  const DataScan scan = scanDataHeights(run, dataFileName, source);
  noteTriangleCount(run, info, scan.heights.triangles);
  TextReader reader = openInput(run, dataFileName);
  if (road.smoothingLineAlways() || run.options.smooth) run.console.line("Smoothing......");
  const ColourRules rules = road.colourRules(run, scan.heights, source);
  SurfaceData data{run, source, dataFileName, scan, rules, nullptr, std::move(reader)};
  std::optional<StreamedNormals> normals;
  if (run.options.smooth) {
    prepareNormals(data, normals, outputs.names.front());
    data.normals = &*normals;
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
