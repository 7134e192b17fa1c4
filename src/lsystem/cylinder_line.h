#ifndef MORWENTH_LSYSTEM_CYLINDER_LINE_H_
#define MORWENTH_LSYSTEM_CYLINDER_LINE_H_

// One branch segment of the generator ("l_base" with a finish, a colour, a
// scale, two rotations and a translation) as a capped ViVid cylinder (a cone
// with equal radii between two rings) or as a bounded POV-Ray cylinder.

#include <string_view>

#include "lsystem/line_context.h"
#include "text/text_file.h"

namespace morwenth {

// What a branch line says, as the translations work it out: every target
// draws the same segment from these.
struct CylinderValues {
  std::string_view finishName;
  std::string_view colourName;  // "col_3" and what follows it up to its "}"
  float radius = 0;             // at least 0.1; POV-Ray's cylinder has half of it
  float length = 0;             // along the segment's own y axis, from its origin
  Point3 rotation1, rotation2;  // POV-Ray rotations in degrees, applied in this order
  Point3 translation;           // then moved here (POV-Ray's axes)
  int mapIndex = -1;            // under radial colouring, the colour-map entry
};

// Takes one line apart; faults when a part is missing.
CylinderValues cylinderValues(const LineContext& context, std::string_view line);

// Appends the text of one line for the target in force. The whole line is
// taken apart (colour index included) before anything is written, so a line
// that lacks a part faults and leaves no text behind.
void translateCylinderLine(LineContext& context, std::string_view line, TextWriter& out);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_CYLINDER_LINE_H_
