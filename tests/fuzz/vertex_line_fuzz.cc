// One line of a polygon data file read as a vertex line.

#include "base/failure.h"
#include "fuzz/fuzz_target.h"
#include "surface/polygon_data.h"

using namespace morwenth;

MORWENTH_FUZZ_TARGET(vertex_line) {
  try {
    (void)parseVertexText(fuzz::textOf(data, size));
  } catch (const Fault&) {
  }
  return 0;
}
