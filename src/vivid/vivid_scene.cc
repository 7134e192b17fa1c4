/*
 * Writes the studio block, the colour names and the two lights straight to the writer the caller
 * hands in, so the order of the calls is the order of the text. The blanks inside the labels are
 * part of the layout. Both lights go through one helper, the second with a copy of the camera
 * point at a new height.
 */
#include "vivid/vivid_scene.h"

#include "text/number_text.h"

namespace morwenth {

namespace {

void putPoint(TextWriter& out, std::string_view label, const Point3& p) {
  out.put(label);
  out.putPrint(p.x);
  out.putPrint(p.y);
  out.putPrint(p.z);
  out.endLine();
}

// With `onTheAxis` the x of `position` is ignored and a fixed 0.0 written in its place: a camera
// at 6, 4, -8 puts this light at 0.0, 4, -8. The y and z are printed in both cases.
void writeLight(TextWriter& out, std::string_view typeLine, std::string_view colour, const Point3& position,
                bool onTheAxis) {
  out.line(" light {");
  out.line(typeLine);
  out.line("        falloff 0 ");
  if (onTheAxis) {
    out.put("        position  0.0 ");
  } else {
    out.put("        position ");
    out.putPrint(position.x);
  }
  out.putPrint(position.y);
  out.putPrint(position.z);
  out.endLine();
  out.put("        color ");
  out.line(colour);
  out.line("}");
}

}  // namespace

void writeVividStudio(TextWriter& out, const VividView& view, std::string_view ambient) {
  out.line("#include color.vc");
  out.emptyLine();
  out.line(" studio {");
  putPoint(out, "         from   ", view.info.fromPoint);
  putPoint(out, "         at     ", view.info.lookAt);
  putPoint(out, "         up     ", view.info.upVector);
  out.put("         angle  ");
  out.putPrint(view.viewAngle);
  out.endLine();
  out.line("         res      640 480");
  out.line("         antialias adaptive ");
  out.line("         aspect   1.3333");
  out.put("         ambient  ");
  out.line(ambient);
  out.line("         depth    3");
  out.line("}");
  out.emptyLine();
}

void writeVividColourDefinitions(TextWriter& out) {
  static constexpr std::string_view kColours[] = {
      "#define col_0  0.8 0.498039 0.196078",
      "#define col_1  0.5 0.5 0.5",
      "#define col_2  1.0 0 0",
      "#define col_3  1.0 1.0 0",
      "#define col_4  0.2 0.7 0.1",
      "#define col_5  0 1.0 1.0",
      "#define col_6  0 0 1.0",
      "#define col_7  1.0 0 1.0",
      "#define col_8  0.439216 0.858824 0.576471",
      "#define col_9  1.0 0.498039 0.0",
      "#define col_10 0.258824 0.258824 0.435294",
      "#define col_11 0.6 0.196078 0.8",
      "#define col_12 0.439216 0.576471 0.858824",
      "#define col_13 0.556863 0.137255 0.137255",
      "#define col_14 0.858824 0.858824 0.439216",
      "#define col_15 0.623529 0.623529 0.372549",
  };
  // Written in table order, so the names run from col_0 to col_15 in the file.
  for (std::string_view colour : kColours) out.line(colour);
}

void writeVividLights(TextWriter& out, const Point3& from, std::string_view colour, std::string_view secondTypeLine) {
  out.emptyLine();
  out.emptyLine();
  writeLight(out, "        type point", colour, from, true);
  out.emptyLine();
  out.emptyLine();
  // A copy, because `from` belongs to the caller and only the height may differ; x and z stay
  // those of the camera.
  Point3 raised = from;
  raised.y = secondLightHeight(from.y);
  writeLight(out, secondTypeLine, colour, raised, false);
}

}  // namespace morwenth
