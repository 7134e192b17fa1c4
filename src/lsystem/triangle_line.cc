#include "lsystem/triangle_line.h"

#include <cmath>
#include <utility>

#include "text/number_text.h"

namespace morwenth {

namespace {

// The character positions of a corner text are limited to this.
constexpr long kLongestCorner = 100;

// A corner's numbers: each blank or ">" ends a piece, so "1.5, 2, 3>" and
// "1.5 2 3>" both give 1.5, 2 and 3, and a blank right after "<" gives an
// extra 0 in front. Only the pieces taken can draw a remark.
Point3 cornerNumbers(std::string_view text, std::string& remark) {
  float numbers[3] = {0, 0, 0};
  int count = 0;
  std::size_t q = 0;
  for (std::size_t p = 0; p < text.size(); ++p) {
    if (text[p] != ' ' && text[p] != '>') continue;
    const std::string_view piece = text.substr(q, p - q);
    if (count < 3) {
      numbers[count] = single(numberFieldValue(piece, remark));
    } else {
      static_cast<void>(single(numberValue(piece)));  // an extra piece still faults as any number would
    }
    ++count;
    q = p;
  }
  if (count < 3) fault("a triangle corner with fewer than three numbers");
  return {cutTo4(numbers[0]), cutTo4(numbers[1]), cutTo4(numbers[2])};
}

struct TriangleLine {
  Point3 corner[3];
  std::string_view colourName;
  const char* surfaceName = nullptr;  // null: the line names no finish word
  std::string remark;
};

TriangleLine parseTriangleLine(std::string_view line) {
  TriangleLine t;
  // The "<" and ">" of the corners are looked for independently of each other.
  long a = 0, g = 0;
  for (Point3& corner : t.corner) {
    a = findText(a + 1, line, "<");
    g = findText(g + 1, line, ">");
    if (a == 0 || g == 0) fault("a triangle corner without its < or >");
    if (g - a > kLongestCorner) fault("a triangle corner longer than 100 characters");
    corner = cornerNumbers(field(line, a + 1, g - a), t.remark);
  }
  // A finish word in the first column is not one.
  if (findText(2, line, "t_base") > 0) t.surfaceName = "t_base";
  if (findText(2, line, "t_leaf") > 0) t.surfaceName = "l_leaf";
  t.colourName = colourNameOf(line);
  return t;
}

// Far from the centre or high up gives a high index; the height is measured
// against the extent's first coordinates.
int triangleColourIndex(const LineContext& context, const TriangleLine& t) {
  const Point3* c = t.corner;
  const Point3& lo = context.extentMin;
  const Point3& hi = context.extentMax;
  float spread = single(std::fabs((static_cast<double>(c[0].x) + c[1].x + c[2].x) / 3.0 +
                                  (static_cast<double>(c[0].z) + c[1].z + c[2].z) / 3.0));
  float height = single((static_cast<double>(c[0].y) + c[1].y + c[2].y) / 3.0);
  float i = single(floorOf(divide(spread, static_cast<double>(hi.x) + hi.y) * 255.0));
  float j = single(floorOf(divide(static_cast<double>(height) - lo.z, static_cast<double>(hi.x) - lo.x) * 255.0));
  return limitColourIndex(context.options, i, j);
}

}  // namespace

LeafValues leafValues(const LineContext& context, std::string_view line) {
  TriangleLine t = parseTriangleLine(line);
  LeafValues v;
  for (int k = 0; k < 3; ++k) v.corner[k] = t.corner[k];
  v.colourName = t.colourName;
  v.surfaceName = t.surfaceName;
  if (context.options.radialColouring) v.mapIndex = triangleColourIndex(context, t);
  v.remark = std::move(t.remark);
  return v;
}

LeafValues readLeafLine(LineContext& context, std::string_view line) {
  LeafValues t = leafValues(context, line);
  if (t.surfaceName != nullptr) {
    context.surfaceName = t.surfaceName;
    context.nameCarriedIn = false;
  }
  if (context.lineRemark.empty()) context.lineRemark = t.remark;
  return t;
}

}  // namespace morwenth
