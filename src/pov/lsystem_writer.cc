#include "pov/lsystem_writer.h"

#include <string>
#include <string_view>

#include "lsystem/generator_colours.h"
#include "lsystem/generator_file.h"
#include "lsystem/object_pass.h"
#include "lsystem/object_sink.h"
#include "pov/camera_lights.h"
#include "pov/include_line.h"
#include "pov/language_version.h"
#include "pov/lsystem_lines.h"
#include "scene/scene_banner.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

// The names the object text of output.pov uses for its branch shape and its
// two finishes.
constexpr std::string_view kObjectFileDeclarations[] = {
    "#declare l_base = object { sphere { <0, 0.75 0> 0.75 } }",
    "#declare t_base = finish { ambient 0.1 diffuse 0.5 reflection 0.4 phong 1 }",
    "#declare t_leaf = finish { ambient 0.1 diffuse 0.5 reflection 0.4 }",
};

// Lines of the generator's files keep their text but move in behind this.
constexpr std::string_view kCopyIndent = "                  ";  // 18 blanks

// Today's POV-Ray wants every #declare of a colour, finish or object ended by
// ";"; the POV-Ray 2.0 language knew no such end.
void putDeclaration(TextWriter& out, std::string_view declaration, bool pov37) {
  out.put(declaration);
  if (pov37) out.put(';');
  out.endLine();
}

void putDeclarations(TextWriter& out, const std::string_view* first, int count, bool pov37) {
  for (int i = 0; i < count; ++i) putDeclaration(out, first[i], pov37);
}

// The first `count` generator colours, "#declare col_1  = colour red 0.8
// green ..." (the blanks after the short names line the "=" signs up).
void putColourDeclarations(TextWriter& out, int count, bool pov37) {
  static constexpr std::string_view kChannelWords[] = {" red ", " green ", " blue "};
  for (int i = 0; i < count; ++i) {
    std::string line = "#declare col_" + std::to_string(i) + (i < 10 ? "  " : " ") + "= colour";
    for (const ColourComponent& c : generatorColourComponents(i)) {
      line += kChannelWords[static_cast<int>(c.channel)];
      line += c.digits;
    }
    putDeclaration(out, line, pov37);
  }
}

// A piece of a copied file: its lines behind the indent.
struct CopiedPiece final : TextObjectPiece {
  // A copied file's lines are not taken apart.
  void leaf(const LineContext&, const LeafValues&) override {}
  void branch(const LineContext&, const CylinderValues&, const Point3&) override {}
  void passedOver(std::string_view line) override {
    out.put(kCopyIndent);
    out.line(line);
  }
};

// Every line of the source, unchanged behind the indent; then the source is
// closed.
void copyIndented(const RunOptions& options, const Workers& workers, TextReader& source, TextWriter& out) {
  LineContext context{options, {}, {}};
  TextObjectSink<CopiedPiece> sink(out);
  passObjects({ObjectForm::copiedText, workers}, context, source, sink);
  source.close();
}

}  // namespace

void writeLsystemScene(Run& run, const ViewerInfo& info, float direction, LsystemInputKind kind) {
  const RunOptions& options = run.options;
  const bool pov37 = options.pov37;
  TextWriter out = createOutput(run, kLsystemSceneName);
  writeSceneBanner(out, run, BannerVariant::povInclude, kLsystemSceneName, info.dataFileName);
  if (pov37) writeLanguageVersion(out);
  putIncludeLine(out, "colors.inc");
  putIncludeLine(out, "textures.inc");
  putIncludeLine(out, "shapes.inc");
  out.emptyLine();
  switch (kind) {
    case LsystemInputKind::singleInclude:
      out.put("//____the Lparser Lsystem colored with ");
      out.put(options.mapFileName);
      out.line("_______");
      out.emptyLine();
      out.emptyLine();
      writeCameraBlock(out, info, direction);
      // Radial colouring gives every object a colour-map pigment; otherwise
      // the objects name their col_ colours, which must then be declared.
      if (!options.radialColouring) putColourDeclarations(out, kGeneratorColours, pov37);
      putIncludeLine(out, kLsystemIncludeName);
      break;
    case LsystemInputKind::colourIncludes:
      putColourDeclarations(out, kBlobColours, pov37);
      putIncludeLine(out, kLsystemIncludeName);
      out.emptyLine();
      writeCameraBlock(out, info, direction);
      break;
    case LsystemInputKind::povObjectFile:
      out.emptyLine();
      putColourDeclarations(out, kGeneratorColours, pov37);
      out.emptyLine();
      // The copied object text uses these names, so they come before it.
      putDeclarations(out, kObjectFileDeclarations, 3, pov37);
      putIncludeLine(out, kLsystemIncludeName);
      writeCameraBlock(out, info, direction);
      out.emptyLine();
      out.emptyLine();
      break;
  }
  out.emptyLine();
  out.line("object { Lsystem }");
  out.emptyLine();
  writeLightLines(out, info.fromPoint, ", ");
  out.emptyLine();
  out.complete();
}

TextWriter beginLsystemUnion(Run& run) {
  TextWriter out = createOutput(run, kLsystemIncludeName);
  out.line("// ___Nodewick.inc___");
  out.put("// v3 options used: MORWENTH ");
  out.line(upper(run.options.commandText));
  out.emptyLine();
  out.line("#declare Lsystem = union {");
  return out;
}

ObjectLines writeSingleIncludeUnion(LineContext& context, TextReader& source, TextWriter& out, const Workers& workers) {
  PovObjectText sink(out);
  ObjectLines tally = passObjects({ObjectForm::includeFile, workers}, context, source, sink);
  source.close();
  out.line("}");
  out.emptyLine();
  return tally;
}

void writeColourBlob(const Run& run, int colour, TextReader& source, TextWriter& out) {
  const bool last = colour == kBlobColours - 1;
  if (source.atEnd()) {
    source.close();
    if (last) closeUnionWithoutLastColour(out);
    return;
  }
  if (colour == 0) out.emptyLine();
  out.line("object {");
  out.line("        blob {");
  out.line("               threshold 0.5");
  out.put("// ___");
  out.put(colourFileName(colour));
  out.line("___");
  copyIndented(run.options, run.workers, source, out);
  out.line("                sturm");
  out.line("        }");
  out.line("        finish { ambient 0.3 diffuse 0.7 phong 1 }");
  out.put("  pigment { color col_");
  out.put(std::to_string(colour));
  out.line(" }");
  out.line("  translate <0.0, 0.0, 0.0>");
  if (last) {
    out.line("   }");
    out.line("}");
  } else {
    out.line("}");
    out.emptyLine();
    out.emptyLine();
  }
}

void closeUnionWithoutLastColour(TextWriter& out) { out.line("}"); }

void writeObjectFileUnion(const Run& run, TextReader& source, TextWriter& out) {
  out.emptyLine();
  out.line("// ___output.pov___");
  out.emptyLine();
  copyIndented(run.options, run.workers, source, out);
  out.line("}");
}

}  // namespace morwenth
