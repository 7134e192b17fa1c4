#ifndef MORWENTH_POV_LSYSTEM_LINES_H_
#define MORWENTH_POV_LSYSTEM_LINES_H_

// The generator's branches as bounded POV-Ray cylinders and its leaves as
// POV-Ray triangles, from the values of output.inc's lines.

#include <string_view>

#include "lsystem/cylinder_line.h"
#include "lsystem/line_context.h"
#include "lsystem/object_sink.h"
#include "lsystem/triangle_line.h"
#include "text/text_file.h"

namespace morwenth {

void putPovBranch(const LineContext& context, const CylinderValues& c, TextWriter& out);
void putPovLeaf(const LineContext& context, const LeafValues& t, TextWriter& out);

// A piece's objects as POV-Ray text.
struct PovObjectPiece final : TextObjectPiece {
  void leaf(const LineContext& context, const LeafValues& leaf) override { putPovLeaf(context, leaf, out); }
  void branch(const LineContext& context, const CylinderValues& branch, const Point3&) override {
    putPovBranch(context, branch, out);
  }
};

// The objects as POV-Ray text, joined onto `out` in file order.
using PovObjectText = TextObjectSink<PovObjectPiece>;

}  // namespace morwenth

#endif  // MORWENTH_POV_LSYSTEM_LINES_H_
