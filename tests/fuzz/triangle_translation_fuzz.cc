// Leaf lines of the generator through either tracer's triangle translation; the
// surface name carries from line to line.

#include "fuzz/line_translation.h"
#include "support/line_writers.h"

MORWENTH_FUZZ_TARGET(triangle_translation) {
  return morwenth::fuzz::translateLines(data, size, morwenth::testkit::translateTriangleToVivid,
                                        morwenth::testkit::translateTriangleToPov);
}
