#ifndef MORWENTH_LSYSTEM_CYLINDER_LINE_H_
#define MORWENTH_LSYSTEM_CYLINDER_LINE_H_

// One branch segment of the generator ("l_base" with a finish, a colour, a
// scale, two rotations and a translation) taken apart into the values every
// target draws it from.

#include <string>
#include <string_view>

#include "lsystem/line_context.h"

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
  std::string remark;           // on the first number field that holds no number; empty: none
};

// Takes one line apart, colour index included; faults when a part is
// missing, so a target that writes only after this leaves no text behind.
CylinderValues cylinderValues(const LineContext& context, std::string_view line);

// cylinderValues for a target that translates the lines in order: the
// line's remark is kept in the context for the pass to note.
CylinderValues readBranchLine(LineContext& context, std::string_view line);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_CYLINDER_LINE_H_
