// Leaf lines of the generator through either tracer's triangle translation; the
// surface name carries from line to line.

#include "fuzz/line_translation.h"
#include "pov/lsystem_lines.h"
#include "vivid/lsystem_lines.h"

MORWENTH_FUZZ_TARGET(triangle_translation) {
  return morwenth::fuzz::translateLines(data, size, morwenth::translateTriangleToVivid,
                                        morwenth::translateTriangleToPov);
}
