/*
 * Cuts a generator file into pieces of lines, takes each apart with a context, taker and tally of
 * its own, and joins the results in file order. passObjects supplies the steps that make, fill and
 * join a piece; passLines reads a piece and picks the line handler by form. A piece cannot know
 * the surface name in force where it starts, so that name is supplied at the join.
 */
#include "lsystem/object_pass.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "lsystem/generator_colours.h"
#include "text/line_blocks.h"
#include "text/number_text.h"
#include "text/piece_pass.h"

namespace morwenth {

namespace {

// What a worker makes of one piece.
struct PassedPiece {
  PassedPiece(const LineContext& shared, std::unique_ptr<ObjectPiece> taker)
      : context{shared.options, shared.extentMin, shared.extentMax, shared.mapTexts}, taker(std::move(taker)) {}
  LineContext context;
  std::unique_ptr<ObjectPiece> taker;
  ObjectLines tally;  // its line numbers counted from the piece's start
};

void takeIncludeLine(LineContext& context, ObjectPiece& to, std::string_view line, long number, ObjectLines& tally) {
  const bool leaf = line.find("triangle") != std::string_view::npos;
  const bool branch = line.find("l_base") != std::string_view::npos;
  tally.note(leaf || branch, line, number);
  // The leaf goes first because it may set the context's surface name, which a branch on the same
  // line is then handed.
  if (leaf) to.leaf(context, readLeafLine(context, line));
  if (branch) to.branch(context, readBranchLine(context, line), {});
  // This also empties lineRemark. readLeafLine fills it only when empty, so a leftover would hide
  // the next line's remark.
  tally.noteNumbers(number, context.lineRemark);
}

void requireGeneratorColour(std::string_view colourName) {
  if (!generatorColourNumber(colourName)) fault("a colour other than col_0 to col_15");
}

void takeObjectFileLine(const LineContext& context, ObjectPiece& to, std::string_view line, long number,
                        ObjectLines& tally) {
  // Remarks go before the word search, or a commented-out triangle would be taken as a leaf.
  if (isGeneratorRemark(line)) return;
  const bool leaf = line.find("triangle") != std::string_view::npos;
  const bool branch = line.find("l_base") != std::string_view::npos;
  std::optional<LeafValues> leafLine;
  std::optional<CylinderValues> branchLine;
  Point3 scale;
  try {
    if (!leaf && !branch) fault("neither a branch nor a leaf");
    // Taken apart whole before anything is kept, so a line counts once.
    if (leaf) requireGeneratorColour(leafLine.emplace(leafValues(context, line)).colourName);
    if (branch) {
      requireGeneratorColour(branchLine.emplace(cylinderValues(context, line)).colourName);
      scale = scaleOf(line);
    }
  } catch (const Fault&) {
    tally.note(false, line, number);
    return;
  }
  tally.note(true, line, number);
  std::string remark = leafLine ? std::move(leafLine->remark) : std::string();
  // One remark is noted per line, and the leaf's wins over the branch's.
  if (branchLine && remark.empty()) remark = std::move(branchLine->remark);
  tally.noteNumbers(number, remark);
  if (leafLine) to.leaf(context, *leafLine);
  if (branchLine) to.branch(context, *branchLine, scale);
}

// A fault is placed at the reader's line (a worker's reader over a piece
// counts from where its piece starts).
void passLines(const ObjectPass& pass, LineContext& context, ObjectPiece& to, TextReader& source, ObjectLines& tally) {
  auto take = [&](std::string_view line) {
    switch (pass.form) {
      case ObjectForm::includeFile:
        return takeIncludeLine(context, to, line, source.lineNumber(), tally);
      case ObjectForm::objectFile:
        return takeObjectFileLine(context, to, line, source.lineNumber(), tally);
      case ObjectForm::copiedText:
        return to.passedOver(line);
    }
  };
  try {
    std::string line;
    while (!source.atEnd()) {
      source.readLine(line);
      take(line);
    }
  } catch (const Fault& f) {
    rethrowPlaced(f, source.name(), source.lineNumber());
  }
  // ObjectLines::take shifts the numbers of later pieces by this count.
  tally.lines = source.lineNumber();
}

}  // namespace

ObjectLines passObjects(const ObjectPass& pass, LineContext& context, TextReader& source, ObjectSink& sink) {
  ObjectLines tally;
  LineBlocks blocks(source, pass.workers.pieceBytes);
  PiecePass<PassedPiece> pieces;
  pieces.fileName = source.name();
  pieces.make = [&context, &sink] { return std::make_unique<PassedPiece>(context, sink.piece()); };
  pieces.convert = [&pass](TextReader& piece, PassedPiece& to) {
    // A PassedPiece is filled again and again, so whatever the last piece left must go first.
    to.taker->clear();
    to.context.surfaceName.clear();
    to.context.nameCarriedIn = true;
    to.context.lineRemark.clear();
    to.tally.clear();
    passLines(pass, to.context, *to.taker, piece, to.tally);
  };
  pieces.join = [&context, &sink, &tally](const LinePiece&, const PassedPiece& piece) {
    // The sink needs the name in force at the piece's start, so it joins before the name is
    // updated. A piece that names no finish leaves it alone: after l_leaf in piece 1 and nothing
    // in piece 2, piece 3 still gets l_leaf.
    sink.join(*piece.taker, context.surfaceName);
    if (!piece.context.nameCarriedIn) context.surfaceName = piece.context.surfaceName;
    tally.take(piece.tally);
  };
  runPiecePass(pass.workers, blocks, pieces);
  return tally;
}

Point3 scaleOf(std::string_view line) {
  // Positions count from 1, and 0 means not found. In "scale <1, 2, 3>" a is 7, k1 9, k2 12 and g
  // 15, so the fields are 8 to 8, 10 to 11 and 13 to 14.
  const long s = findText(line, "scale");
  const long a = findText(s, line, "<");
  const long k1 = findText(a, line, ",");
  const long k2 = findText(k1 + 1, line, ",");
  const long g = findText(k2 + 1, line, ">");
  if (s == 0 || a == 0 || k1 == 0 || k2 == 0 || g == 0) fault("a scale without its three numbers");
  // A number run into the next word ("0rotate <0, 0, 46") would give a flat
  // ellipsoid: such a line does not read.
  std::string remark;
  Point3 scale;
  std::size_t k = 0;
  for (const auto& [from, to] : {std::pair{a + 1, k1 - 1}, std::pair{k1 + 1, k2 - 1}, std::pair{k2 + 1, g - 1}}) {
    if (to >= from) scale[k++] = cutTo4(numberBetween(line, from, to, remark));
    // An empty field, as in "<1,,3>", has to < from and faults without being read.
    if (to < from || !remark.empty()) fault("a scale number run into other text");
  }
  return scale;
}

}  // namespace morwenth
