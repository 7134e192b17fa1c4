// Branch lines of the generator through the cylinder translation.

#include "fuzz/line_translation.h"
#include "lsystem/cylinder_line.h"

MORWENTH_FUZZ_TARGET(cylinder_translation) {
  return morwenth::fuzz::translateLines(data, size, morwenth::translateCylinderLine);
}
