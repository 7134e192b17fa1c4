#ifndef MORWENTH_POV_LSYSTEM_LINES_H_
#define MORWENTH_POV_LSYSTEM_LINES_H_

// The generator's branches as bounded POV-Ray cylinders and its leaves as
// POV-Ray triangles, one line of output.inc at a time.

#include <string_view>

#include "lsystem/line_context.h"
#include "text/text_file.h"

namespace morwenth {

// Each takes its whole line apart before it writes anything, so a line that
// faults leaves no text behind.
void translateCylinderToPov(LineContext& context, std::string_view line, TextWriter& out);
void translateTriangleToPov(LineContext& context, std::string_view line, TextWriter& out);

inline constexpr LineTranslations kPovLineTranslations{translateTriangleToPov, translateCylinderToPov};

}  // namespace morwenth

#endif  // MORWENTH_POV_LSYSTEM_LINES_H_
