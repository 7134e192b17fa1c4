#include "surface/surface_road.h"

#include <algorithm>
#include <cmath>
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
  pieces.begin = [](const LinePiece& piece, PieceOf& to) { to.part->startAt(piece.offset); };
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
        pass.whole().startAt(0);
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

// A part of one of the passes that gather the normals to stream: each
// corner of the pass's range is noted with its entry, in file order. The
// whole file's part notes them as it goes; a piece's, when it is joined.
class NotingPart final : public TrianglePart {
 public:
  NotingPart(CornerNormals& table, StreamedNormals* whole) : batch_(table), whole_(whole) { batch_.refs = &refs; }
  void startAt(std::uint64_t at) override {
    offset = at;
    refs.clear();
    if (whole_ != nullptr) notePiece(*whole_, at);
  }
  void clear() override {}
  void take(const Triangle& t, int) override {
    gatherTriangle(batch_, t);
    if (whole_ != nullptr && refs.size() >= kNoteAt) noteAll();
  }
  void done() override {
    flushCorners(batch_);
    if (whole_ != nullptr) noteAll();
  }
  std::uint64_t offset = 0;
  std::vector<std::uint32_t> refs;

 private:
  static constexpr std::size_t kNoteAt = 1 << 16;
  void noteAll() {
    noteRefs(*whole_, refs);
    refs.clear();
  }
  CornerBatch batch_;
  StreamedNormals* whole_;
};

class NotingPass final : public TrianglePass {
 public:
  NotingPass(CornerNormals& table, StreamedNormals& normals)
      : table_(table), normals_(normals), whole_(table, &normals) {}
  std::unique_ptr<TrianglePart> makePart() override { return std::make_unique<NotingPart>(table_, nullptr); }
  TrianglePart& whole() override { return whole_; }
  void join(TrianglePart& part) override {
    auto& piece = static_cast<NotingPart&>(part);
    notePiece(normals_, piece.offset);
    noteRefs(normals_, piece.refs);
  }

 private:
  CornerNormals& table_;
  StreamedNormals& normals_;
  NotingPart whole_;
};

// The normals streamed, in passes each over as many of the table's shards
// as fit the budget: how many is judged from the corners a shard held in
// the pass before, or at first from the share of distinct corners the
// table had met when it passed the budget.
void streamNormals(SurfaceData& data, StreamedNormals& normals, double distinctPerCorner) {
  constexpr std::size_t kShards = CornerNormals::kShards;
  const double mostEntries = 0.8 * static_cast<double>(data.run.smoothTableBytes) / kBytesPerCorner;
  double perShard = distinctPerCorner * 3.0 * static_cast<double>(data.scan.heights.triangles) / kShards;
  for (std::size_t first = 0; first < kShards;) {
    const double fit = std::floor(mostEntries / std::max(1.0, perShard));
    const std::size_t count =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::min(fit, static_cast<double>(kShards))), 1, kShards - first);
    CornerNormals table;
    table.firstShard = first;
    table.endShard = first + count;
    beginNormalsPass(normals, table);
    NotingPass noting(table, normals);
    runPass(data, noting, false);
    finishNormalsPass(normals, table, data.run.workers);
    perShard = static_cast<double>(cornerCount(table)) / static_cast<double>(count);
    first += count;
  }
}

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
  auto freshTable = [&] {
    smooth.emplace();
    if (road.streamsNormals()) smooth->filling->budget = run.smoothTableBytes;
  };
  if (run.options.smooth) freshTable();
  const DataScan scan = scanDataHeights(run, dataFileName, source, smooth ? &*smooth : nullptr);
  noteTriangleCount(run, info, scan.heights.triangles);
  TextReader reader = openInput(run, dataFileName);
  if (road.smoothingLineAlways() || run.options.smooth) run.console.line("Smoothing......");
  const ColourRules rules = road.colourRules(run, scan.heights, source);
  SurfaceData data{run, source, dataFileName, scan, rules, nullptr, std::move(reader)};
  std::optional<StreamedNormals> streamed;
  if (smooth) {
    if (!scan.smoothed && !smooth->filling->full) {
      freshTable();  // what the height pass began is taken again from the start
      GatherPass gather(*smooth);
      runPass(data, gather, false);
    }
    if (smooth->filling->full) {
      const double distinctPerCorner =
          static_cast<double>(cornerCount(*smooth)) / static_cast<double>(std::max<std::uint64_t>(1, smooth->filling->corners));
      smooth.reset();
      streamed.emplace(run.dir, dataFileName, outputs.names.front());
      streamNormals(data, *streamed, distinctPerCorner);
      data.streamed = &*streamed;
    } else {
      data.smooth = &*smooth;
    }
  }
  road.writeTriangles(data);
  data.reader.close();
  // The corner normals are done with: a road's closing (a glTF file packed)
  // may want their memory.
  data.smooth = nullptr;
  data.streamed = nullptr;
  smooth.reset();
  streamed.reset();
  const SurfaceTotals totals = road.close(run);
  writeSurfaceTotals(run.console, totals.label, totals.written, totals.degenerate);
}

}  // namespace morwenth
