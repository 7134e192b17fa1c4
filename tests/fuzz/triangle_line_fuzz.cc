// One line of a triangle data file cut into its three vertex texts and read.

#include <string>

#include "base/failure.h"
#include "fuzz/fuzz_target.h"
#include "surface/triangle_data.h"

using namespace morwenth;

MORWENTH_FUZZ_TARGET(triangle_line) {
  std::string line(fuzz::textOf(data, size));
  TriangleTexts texts;
  try {
    (void)triangleLineNumbers(line, texts);
  } catch (const Fault&) {
  }
  return 0;
}
