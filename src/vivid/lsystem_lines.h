#ifndef MORWENTH_VIVID_LSYSTEM_LINES_H_
#define MORWENTH_VIVID_LSYSTEM_LINES_H_

// The generator's branches as capped ViVid cylinders (a cone with equal radii
// between two rings) and its leaves as ViVid polygons, from the values of
// output.inc's lines.

#include <cstddef>
#include <string_view>
#include <vector>

#include "lsystem/cylinder_line.h"
#include "lsystem/line_context.h"
#include "lsystem/object_sink.h"
#include "lsystem/triangle_line.h"
#include "text/text_file.h"

namespace morwenth {

void putVividBranch(const LineContext& context, const CylinderValues& c, TextWriter& out);
// A leaf names its surface by the finish word carried from line to line
// (the context's); where a worker's piece cannot know it yet, its place in
// `out` is kept in `namePlaces`.
void putVividLeaf(const LineContext& context, const LeafValues& t, TextWriter& out,
                  std::vector<std::size_t>& namePlaces);

// A piece's objects as ViVid text.
struct VividObjectPiece final : TextObjectPiece {
  void leaf(const LineContext& context, const LeafValues& leaf) override {
    putVividLeaf(context, leaf, out, namePlaces);
  }
  void branch(const LineContext& context, const CylinderValues& branch, const Point3&) override {
    putVividBranch(context, branch, out);
  }
};

// The objects as ViVid text, joined onto `out` in file order.
using VividObjectText = TextObjectSink<VividObjectPiece>;

}  // namespace morwenth

#endif  // MORWENTH_VIVID_LSYSTEM_LINES_H_
