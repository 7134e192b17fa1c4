#ifndef MORWENTH_LSYSTEM_CYLINDER_LINE_H_
#define MORWENTH_LSYSTEM_CYLINDER_LINE_H_

// One branch segment of the generator ("l_base" with a finish, a colour, a
// scale, two rotations and a translation) as a capped ViVid cylinder (a cone
// with equal radii between two rings) or as a bounded POV-Ray cylinder.

#include <string_view>

#include "common/text_file.h"
#include "lsystem/line_context.h"

namespace morwenth {

// Appends the text of one line for the target in force. The whole line is
// taken apart (colour index included) before anything is written, so a line
// that lacks a part faults and leaves no text behind.
void translateCylinderLine(LineContext& context, std::string_view line, TextWriter& out);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_CYLINDER_LINE_H_
