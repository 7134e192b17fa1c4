// Branch lines of the generator through either tracer's cylinder translation.

#include "fuzz/line_translation.h"
#include "pov/lsystem_lines.h"
#include "vivid/lsystem_lines.h"

MORWENTH_FUZZ_TARGET(cylinder_translation) {
  return morwenth::fuzz::translateLines(data, size, morwenth::translateCylinderToVivid,
                                        morwenth::translateCylinderToPov);
}
