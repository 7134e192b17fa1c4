#include "pov/lsystem_writer.h"

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "common/scene_banner.h"
#include "pov/camera_lights.h"
#include "lsystem/generator_file.h"
#include "pov/language_version.h"

namespace morwenth {

namespace {

// The colours the generator's col_ names and colour files refer to. The
// blanks after the short names line the "=" signs up.
constexpr std::string_view kColourDeclarations[] = {
    "#declare col_0  = colour red 1.0 green 1.0 blue 1.0",
    "#declare col_1  = colour red 0.8 green 0.498039 blue 0.196078",
    "#declare col_2  = colour red 1.0",
    "#declare col_3  = colour red 1.0 green 1.0",
    "#declare col_4  = colour green 1.0",
    "#declare col_5  = colour blue 1.0 green 1.0",
    "#declare col_6  = colour blue 1.0",
    "#declare col_7  = colour red 1.0 blue 1.0",
    "#declare col_8  = colour red 0.439216 green 0.858824 blue 0.576471",
    "#declare col_9  = colour red 1.0 green 0.498039 blue 0.0",
    "#declare col_10 = colour red 0.258824 green 0.258824 blue 0.435294",
    "#declare col_11 = colour red 0.6 green 0.196078 blue 0.8",
    "#declare col_12 = colour red 0.439216 green 0.576471 blue 0.858824",
    "#declare col_13 = colour red 0.556863 green 0.137255 blue 0.137255",
    "#declare col_14 = colour red 0.858824 green 0.858824 blue 0.439216",
    "#declare col_15 = colour red 0.623529 green 0.623529 blue 0.372549",
};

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

void putIncludeLine(TextWriter& out, std::string_view name) {
  out.put("# include \"");
  out.put(name);
  out.line("\"");
}

// Every line of the source, unchanged behind the indent; then the source is
// closed.
void copyIndented(TextReader& source, TextWriter& out) {
  std::string line;
  while (!source.atEnd()) {
    source.readLine(line);
    out.put(kCopyIndent);
    out.line(line);
  }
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
      if (!options.radialColouring) putDeclarations(out, kColourDeclarations, 16, pov37);
      putIncludeLine(out, kLsystemIncludeName);
      break;
    case LsystemInputKind::colourIncludes:
      putDeclarations(out, kColourDeclarations, kBlobColours, pov37);
      putIncludeLine(out, kLsystemIncludeName);
      out.emptyLine();
      writeCameraBlock(out, info, direction);
      break;
    case LsystemInputKind::povObjectFile:
      out.emptyLine();
      putDeclarations(out, kColourDeclarations, 16, pov37);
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
  out.commit();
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
  ObjectLines tally = translateGeneratorLines(context, source, out, workers);
  source.close();
  out.line("}");
  out.emptyLine();
  return tally;
}

void writeColourBlob(int colour, TextReader& source, TextWriter& out) {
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
  copyIndented(source, out);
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

void writeObjectFileUnion(TextReader& source, TextWriter& out) {
  out.emptyLine();
  out.line("// ___output.pov___");
  out.emptyLine();
  copyIndented(source, out);
  out.line("}");
}

}  // namespace morwenth
