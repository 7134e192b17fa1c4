// Branch lines of the generator through either tracer's cylinder translation.

#include "fuzz/line_translation.h"
#include "support/line_writers.h"

MORWENTH_FUZZ_TARGET(cylinder_translation) {
  return morwenth::fuzz::translateLines(data, size, morwenth::testkit::translateCylinderToVivid,
                                        morwenth::testkit::translateCylinderToPov);
}
