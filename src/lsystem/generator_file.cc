#include "lsystem/generator_file.h"

#include <memory>
#include <string>
#include <string_view>

#include "blob/blob_component.h"
#include "lsystem/cylinder_line.h"
#include "lsystem/triangle_line.h"
#include "text/line_blocks.h"
#include "text/piece_pass.h"

namespace morwenth {

namespace {

// A fault is placed at the reader's line (a worker's reader over a piece
// counts from where its piece starts).
void translateLines(LineContext& context, TextReader& source, TextWriter& out) {
  try {
    std::string line;
    while (!source.atEnd()) {
      source.readLine(line);
      if (line.find("triangle") != std::string::npos) translateTriangleLine(context, line, out);
      if (line.find("l_base") != std::string::npos) translateCylinderLine(context, line, out);
    }
  } catch (const Fault& f) {
    rethrowPlaced(f, source.name(), source.lineNumber());
  }
}

// What a worker makes of one piece.
struct TranslatedPiece {
  explicit TranslatedPiece(const LineContext& shared)
      : context{shared.options, shared.extentMin, shared.extentMax, shared.colours} {}
  LineContext context;
  TextWriter out;
};

// The piece's text with the surface name carried into it put in its places.
void writeJoined(const TranslatedPiece& piece, std::string_view carriedName, TextWriter& out) {
  const std::string_view text = piece.out.text();
  std::size_t from = 0;
  for (const std::size_t place : piece.context.carriedNamePlaces) {
    out.putFinished(text.substr(from, place - from));
    out.put(carriedName);
    from = place;
  }
  out.putFinished(text.substr(from));
}

}  // namespace

void translateGeneratorLines(LineContext& context, TextReader& source, TextWriter& out, const Workers& workers) {
  if (workers.count <= 1) return translateLines(context, source, out);
  LineBlocks blocks(source, workers.pieceBytes);
  PiecePass<TranslatedPiece> pass;
  pass.fileName = source.name();
  pass.make = [&context] { return std::make_unique<TranslatedPiece>(context); };
  pass.convert = [](TextReader& piece, TranslatedPiece& to) {
    to.out.clearText();
    to.context.surfaceName.clear();
    to.context.nameCarriedIn = true;
    to.context.carriedNamePlaces.clear();
    translateLines(to.context, piece, to.out);
  };
  pass.join = [&context, &out](const LinePiece&, TranslatedPiece& piece) {
    writeJoined(piece, context.surfaceName, out);
    if (!piece.context.nameCarriedIn) context.surfaceName = piece.context.surfaceName;
  };
  runPiecePass(workers, blocks, pass);
}

std::vector<RoadInput> generatorInputs() {
  std::vector<RoadInput> files = {{"output.inc", kGeneratorFileRole}, {"output.pov", kGeneratorFileRole}};
  for (int colour = 0; colour < kBlobColours; ++colour) files.push_back({colourFileName(colour), kGeneratorFileRole});
  return files;
}

}  // namespace morwenth
