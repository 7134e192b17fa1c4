#include "lsystem/cylinder_line.h"

#include <cmath>
#include <utility>

#include "text/number_text.h"

namespace morwenth {

namespace {

// The thinnest branch a tracer is given.
constexpr float kMinRadius = 0.1f;

struct CylinderLine {
  std::string_view finishName;
  std::string_view colourName;
  float scaleX = 0, scaleY = 0;
  Point3 rotation1, rotation2, translation;
  std::string remark;
};

// The vector between "<" and ">" after the first `keyword` at or after
// `column`; `column` moves past its ">", so the next vector must follow it.
Point3 vectorAfter(std::string_view line, std::string_view keyword, long& column, std::string& remark) {
  long w = findText(column, line, keyword);
  long a = findText(w, line, "<");
  long k1 = findText(a, line, ",");
  long k2 = findText(k1 + 1, line, ",");
  long g = findText(k2 + 1, line, ">");
  Point3 v;
  v.x = numberBetween(line, a + 1, k1 - 1, remark);
  v.y = numberBetween(line, k1 + 1, k2 - 1, remark);
  v.z = numberBetween(line, k2 + 1, g - 1, remark);
  column = g + 1;
  return v;
}

Point3 cut(Point3 p) { return {cutTo4(p.x), cutTo4(p.y), cutTo4(p.z)}; }

CylinderLine parseCylinderLine(std::string_view line) {
  CylinderLine c;
  long f = findText(line, "finish");
  long p = findText(f, line, "{");
  long q = findText(p, line, "}");
  c.finishName = field(line, p + 1, q - p - 1);

  c.colourName = colourNameOf(line);

  // The scale is looked for on its own: it may stand before or after the rotations.
  long s = findText(line, "scale");
  long a = findText(s, line, "<");
  long k1 = findText(a, line, ",");
  long k2 = findText(k1 + 1, line, ",");
  c.scaleX = cutTo4(numberBetween(line, a + 1, k1 - 1, c.remark));
  c.scaleY = cutTo4(numberBetween(line, k1 + 1, k2 - 1, c.remark));

  long column = 1;
  c.rotation1 = cut(vectorAfter(line, "rotate", column, c.remark));
  c.rotation2 = cut(vectorAfter(line, "rotate", column, c.remark));
  c.translation = cut(vectorAfter(line, "translate", column, c.remark));
  return c;
}

// Far from the centre or high up gives a high index: the larger of the
// distance across the view and the height, each out of 255.
int cylinderColourIndex(const LineContext& context, const CylinderLine& c) {
  const Point3& t = c.translation;
  const Point3& lo = context.extentMin;
  const Point3& hi = context.extentMax;
  float d = single(floorOf(std::fabs(static_cast<double>(t.x)) + 1.5 * c.scaleX + std::fabs(static_cast<double>(t.z)) +
                           1.5 * c.scaleY));
  float w = single(static_cast<double>(hi.x) + hi.y);
  if (d > w) d = w;
  float i = single(floorOf(divide(d, w) * 255.0));
  float h = single(1.5 * c.scaleX + t.y);
  if (h > hi.z) h = hi.z;
  float j = single(floorOf(divide(static_cast<double>(h) - lo.z, static_cast<double>(hi.z) - lo.z) * 255.0));
  return limitColourIndex(context.options, i, j);
}

}  // namespace

CylinderValues cylinderValues(const LineContext& context, std::string_view line) {
  CylinderLine c = parseCylinderLine(line);
  CylinderValues v;
  v.finishName = c.finishName;
  v.colourName = c.colourName;
  v.radius = single(floorOf(10000.0 * c.scaleX * 0.75) / 10000.0);
  if (v.radius < kMinRadius) v.radius = kMinRadius;
  v.length = single(1.5 * c.scaleY);
  v.rotation1 = c.rotation1;
  v.rotation2 = c.rotation2;
  v.translation = c.translation;
  if (context.options.radialColouring) v.mapIndex = cylinderColourIndex(context, c);
  v.remark = std::move(c.remark);
  return v;
}

CylinderValues readBranchLine(LineContext& context, std::string_view line) {
  CylinderValues v = cylinderValues(context, line);
  if (context.lineRemark.empty()) context.lineRemark = v.remark;
  return v;
}

}  // namespace morwenth
