/*
 * Turns one branch or leaf at a time into POV-Ray object text. Each call closes the object it
 * opens, so pieces can be joined one after another. The run's options choose between a map colour
 * and the object's own colour name, and whether a branch carries a bounding box.
 */
#include "pov/lsystem_lines.h"

#include "text/number_text.h"

namespace morwenth {

namespace {

void putVector(TextWriter& out, Point3 v) {
  out.putPrint(v.x);
  out.put(", ");
  out.putPrint(v.y);
  out.put(", ");
  out.putPrint(v.z);
}

// The box reaches a full `radius` each way, twice the drawn cylinder's: radius 2 and length 10
// give a cylinder of radius 1 inside <-2,0,-2> to <2,10,2>.
void putBoundingBox(TextWriter& out, float radius, float length) {
  out.put(" bounded_by { object{ box {<");
  out.putPrint(-radius);
  out.put(",0, ");
  out.putPrint(-radius);
  out.put("> , <");
  out.putPrint(radius);
  out.put(", ");
  out.putPrint(length);
  out.put(", ");
  out.putPrint(radius);
  out.line(">}}}");
}

}  // namespace

void putPovBranch(const LineContext& context, const CylinderValues& c, TextWriter& out) {
  const RunOptions& options = context.options;
  out.put(" cylinder {<0, 0, 0> , < 0, ");
  out.putPrint(c.length);
  out.put(", 0 > , ");
  out.putPrint(single(c.radius / 2.0));
  out.endLine();
  if (options.radialColouring) {
    out.put("           ");
    out.line(mapColourText(context, c.mapIndex));
  } else {
    out.put("           pigment{ ");
    out.put(c.colourName);
    out.line("}");
  }
  out.line("           finish { ambient 0.3 diffuse 0.7 phong 1 }");
  // POV-Ray 3.x bounds every cylinder itself: it drops such a box with a
  // warning, so the files for it leave the box out.
  if (!options.pov37) putBoundingBox(out, c.radius, c.length);
  // POV-Ray applies transformations in written order: both rotations turn the branch about its
  // base at the origin, and only then may the translation move it.
  out.put("           translate <0, 0, 0> rotate <");
  putVector(out, c.rotation1);
  out.put("> rotate <");
  putVector(out, c.rotation2);
  out.line(">");
  out.put("           translate <");
  putVector(out, c.translation);
  out.line(">}");
}

void putPovLeaf(const LineContext& context, const LeafValues& t, TextWriter& out) {
  out.put("triangle { ");
  for (int k = 0; k < 3; ++k) {
    const Point3& corner = t.corner[k];
    // Later corners first close the one before; the last is closed after the loop.
    out.put(k == 0 ? "<" : "> , <");
    out.putPrint(corner.x);
    out.put(",");
    out.putPrint(corner.y);
    out.put(",");
    out.putPrint(corner.z);
  }
  out.line(">");
  if (context.options.radialColouring) {
    out.put(mapColourText(context, t.mapIndex));
  } else {
    out.put("           pigment { ");
    out.put(t.colourName);
    out.put("}");
  }
  out.line(" finish { ambient 0.3 diffuse 0.7 phong 1}}");
}

}  // namespace morwenth
