#include "lsystem/generator_file.h"

#include <memory>
#include <string>
#include <string_view>

#include "blob/blob_component.h"
#include "text/line_blocks.h"
#include "text/number_text.h"
#include "text/piece_pass.h"

namespace morwenth {

namespace {

// A fault is placed at the reader's line (a worker's reader over a piece
// counts from where its piece starts).
void translateLines(LineContext& context, const LineTranslations& translations, TextReader& source, TextWriter& out,
                    ObjectLines& tally) {
  try {
    std::string line;
    while (!source.atEnd()) {
      source.readLine(line);
      const bool leaf = line.find("triangle") != std::string::npos;
      const bool branch = line.find("l_base") != std::string::npos;
      if (leaf) translations.leaf(context, line, out);
      if (branch) translations.branch(context, line, out);
      tally.note(leaf || branch, line, source.lineNumber());
      tally.noteNumbers(source.lineNumber(), context.lineRemark);
    }
  } catch (const Fault& f) {
    rethrowPlaced(f, source.name(), source.lineNumber());
  }
  tally.lines = source.lineNumber();
}

// What a worker makes of one piece.
struct TranslatedPiece {
  explicit TranslatedPiece(const LineContext& shared)
      : context{shared.options, shared.extentMin, shared.extentMax, shared.mapTexts} {}
  LineContext context;
  TextWriter out;
  ObjectLines tally;  // its line numbers counted from the piece's start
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

ObjectLines translateGeneratorLines(LineContext& context, const LineTranslations& translations, TextReader& source,
                                    TextWriter& out, const Workers& workers) {
  ObjectLines tally;
  if (workers.count <= 1) {
    translateLines(context, translations, source, out, tally);
    return tally;
  }
  LineBlocks blocks(source, workers.pieceBytes);
  PiecePass<TranslatedPiece> pass;
  pass.fileName = source.name();
  pass.make = [&context] { return std::make_unique<TranslatedPiece>(context); };
  pass.convert = [&translations](TextReader& piece, TranslatedPiece& to) {
    to.out.clearText();
    to.context.surfaceName.clear();
    to.context.nameCarriedIn = true;
    to.context.carriedNamePlaces.clear();
    to.context.lineRemark.clear();
    to.tally.clear();
    translateLines(to.context, translations, piece, to.out, to.tally);
  };
  pass.join = [&context, &out, &tally](const LinePiece&, TranslatedPiece& piece) {
    writeJoined(piece, context.surfaceName, out);
    if (!piece.context.nameCarriedIn) context.surfaceName = piece.context.surfaceName;
    tally.take(piece.tally);
  };
  runPiecePass(workers, blocks, pass);
  return tally;
}

GeneratorObjects findGeneratorObjects(Run& run, TextReader& source) {
  if (tryOpenInput(run, source, "output.inc")) return {LsystemInputKind::singleInclude};
  if (tryOpenInput(run, source, colourFileName(0))) return {LsystemInputKind::colourIncludes};
  if (!tryOpenInput(run, source, "output.pov"))
    fault("no generator output: output.inc, output0.inc and output.pov not found");
  const bool empty = source.atEnd();
  if (!empty && leftPart(source.readLine(), 9) == "component") {
    run.console.errorLine("Wrong output.pov format found, use -Bc or -bc instead of -b with Lparser");
    endRun(kExitFailure);
  }
  source = openInput(run, "output.pov");  // from its first line again
  return {LsystemInputKind::povObjectFile, empty};
}

std::vector<RoadInput> generatorInputs() {
  std::vector<RoadInput> files = {{"output.inc", kGeneratorFileRole}, {"output.pov", kGeneratorFileRole}};
  for (int colour = 0; colour < kBlobColours; ++colour) files.push_back({colourFileName(colour), kGeneratorFileRole});
  return files;
}

}  // namespace morwenth
