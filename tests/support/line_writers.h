#ifndef MORWENTH_TESTS_SUPPORT_LINE_WRITERS_H_
#define MORWENTH_TESTS_SUPPORT_LINE_WRITERS_H_

// One generator line taken apart as the object pass takes it and written by
// a tracer's writer, so tests and fuzzers see a target's bytes line by line.

#include <cstddef>
#include <string_view>
#include <vector>

#include "lsystem/cylinder_line.h"
#include "lsystem/line_context.h"
#include "lsystem/triangle_line.h"
#include "pov/lsystem_lines.h"
#include "text/text_file.h"
#include "vivid/lsystem_lines.h"

namespace morwenth::testkit {

using LineTranslation = void (*)(LineContext& context, std::string_view line, TextWriter& out);

inline void translateCylinderToPov(LineContext& context, std::string_view line, TextWriter& out) {
  putPovBranch(context, readBranchLine(context, line), out);
}

inline void translateTriangleToPov(LineContext& context, std::string_view line, TextWriter& out) {
  putPovLeaf(context, readLeafLine(context, line), out);
}

inline void translateCylinderToVivid(LineContext& context, std::string_view line, TextWriter& out) {
  putVividBranch(context, readBranchLine(context, line), out);
}

// The context's surface name is known here: no places are kept.
inline void translateTriangleToVivid(LineContext& context, std::string_view line, TextWriter& out) {
  std::vector<std::size_t> namePlaces;
  putVividLeaf(context, readLeafLine(context, line), out, namePlaces);
}

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_LINE_WRITERS_H_
