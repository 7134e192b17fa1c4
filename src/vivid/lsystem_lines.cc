#include "vivid/lsystem_lines.h"

namespace morwenth {

namespace {

// ViVid has the second and third axes exchanged.
void putVector(TextWriter& out, std::string_view piece, Point3 v) {
  out.put(piece);
  out.putPrint(v.x);
  out.putPrint(v.z);
  out.putPrint(v.y);
}

Point3 negated(Point3 p) { return {-p.x, -p.y, -p.z}; }

// Ends a surface line with its colour: the map's diffuse text (which carries
// its own brace) under radial colouring, else the generator's name.
void endSurface(TextWriter& out, const LineContext& context, int mapIndex, std::string_view colourName) {
  if (context.options.radialColouring) {
    out.put(" ");
    out.line(mapColourText(context, mapIndex));
  } else {
    out.put(" diff ");
    out.put(colourName);
    out.line("}");
  }
}

}  // namespace

void putVividBranch(const LineContext& context, const CylinderValues& c, TextWriter& out) {
  // ViVid turns the other way round.
  putVector(out, "transform { translate 0 0 0 rotate ", negated(c.rotation1));
  putVector(out, " rotate ", negated(c.rotation2));
  putVector(out, "translate ", c.translation);
  out.line("}");
  out.put("surface { ");
  out.put(c.finishName);
  endSurface(out, context, c.mapIndex, c.colourName);
  out.put("cone { base  0 0 0 ");
  out.put(" base_radius ");
  out.putPrint(c.radius);
  out.endLine();
  out.put("       apex 0 0 ");
  out.putPrint(c.length);
  out.put(" apex_radius");
  out.putPrint(c.radius);
  out.line("}");
  out.put("ring { center 0 0 ");
  out.putPrint(c.length);
  out.put("normal 0 0 1 radius ");
  out.putPrint(c.radius);
  out.line("}");
  out.put("ring { center 0 0 0 normal 0 0 -1 radius ");
  out.putPrint(c.radius);
  out.line("}");
  out.line("transform_pop");
}

void putVividLeaf(const LineContext& context, const LeafValues& t, TextWriter& out,
                  std::vector<std::size_t>& namePlaces) {
  out.put("surface {");
  if (context.nameCarriedIn)
    namePlaces.push_back(out.textSize());
  else
    out.put(context.surfaceName);
  endSurface(out, context, t.mapIndex, t.colourName);
  out.put("   polygon{ points 3");
  for (const Point3& corner : t.corner) putVector(out, " vertex", corner);
  out.line("}");
}

}  // namespace morwenth
