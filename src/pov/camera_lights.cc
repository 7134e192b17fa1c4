/*
 * Writes the camera block and the two light objects of a scene as text, straight from the viewer's
 * points. The camera swaps axes through one helper; the lights print z before y themselves, since
 * one value of each is not the camera point's own.
 */
#include "pov/camera_lights.h"

#include "text/number_text.h"

namespace morwenth {

namespace {

// "<x ,z ,y >": a point of the viewer written in POV-Ray's axes.
void putSwappedPoint(TextWriter& out, const Point3& p) {
  out.put('<');
  out.putPrint(p.x);
  out.put(',');
  out.putPrint(p.z);
  out.put(',');
  out.putPrint(p.y);
  out.put('>');
  out.endLine();
}

}  // namespace

void writeCameraBlock(TextWriter& out, const ViewerInfo& info, float direction) {
  out.line("camera {");
  out.put(" location  ");
  putSwappedPoint(out, info.fromPoint);
  out.put(" direction <0.0 , 0.0 ,");
  out.putPrint(direction);
  out.line(">");
  out.line(" up        <0 , 1 , 0>");
  out.put(" sky       ");
  putSwappedPoint(out, info.upVector);
  out.line(" right     <1.3333333 , 0.0  , 0.0>");
  // POV-Ray's look_at turns the camera by the sky already set, so it stays last.
  out.put(" look_at   ");
  putSwappedPoint(out, info.lookAt);
  out.line("}");
}

void writeLightLines(TextWriter& out, const Point3& from, std::string_view beforeLastValue) {
  out.put("object { light_source { < 0.0 , ");
  out.putPrint(from.z);
  out.put(", ");
  out.putPrint(from.y);
  out.line(" > color White }}");

  // Only z is passed, because it becomes POV-Ray's y, the height.
  const float raised = secondLightHeight(from.z);
  out.put("object { light_source { < ");
  out.putPrint(from.x);
  out.put(',');
  out.putPrint(raised);
  out.put(beforeLastValue);
  out.putPrint(from.y);
  out.line(" > color Gray60 }}");
}

}  // namespace morwenth
