#ifndef MORWENTH_VIVID_LSYSTEM_LINES_H_
#define MORWENTH_VIVID_LSYSTEM_LINES_H_

// The generator's branches as capped ViVid cylinders (a cone with equal radii
// between two rings) and its leaves as ViVid polygons, one line of
// output.inc at a time.

#include <string_view>

#include "lsystem/line_context.h"
#include "text/text_file.h"

namespace morwenth {

// Each takes its whole line apart before it writes anything, so a line that
// faults leaves no text behind. A leaf names its surface by the finish word
// carried from line to line; where a worker's piece cannot know it yet, the
// place is kept in the context.
void translateCylinderToVivid(LineContext& context, std::string_view line, TextWriter& out);
void translateTriangleToVivid(LineContext& context, std::string_view line, TextWriter& out);

inline constexpr LineTranslations kVividLineTranslations{translateTriangleToVivid, translateCylinderToVivid};

}  // namespace morwenth

#endif  // MORWENTH_VIVID_LSYSTEM_LINES_H_
