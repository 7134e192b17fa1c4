// Leaf lines of the generator through the triangle translation; the surface
// name carries from line to line.

#include "fuzz/line_translation.h"
#include "lsystem/triangle_line.h"

MORWENTH_FUZZ_TARGET(triangle_translation) {
  return morwenth::fuzz::translateLines(data, size, morwenth::translateTriangleLine);
}
