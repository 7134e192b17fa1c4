// A colour map read for either tracer.

#include "common/colour_map.h"
#include "fuzz/fuzz_run.h"
#include "fuzz/fuzz_target.h"

using namespace morwenth;

MORWENTH_FUZZ_TARGET(colour_map) {
  fuzz::FuzzRun f;
  f.dir.write("x.map", fuzz::textOf(data, size));
  f.run.options.mapFileName = "x.map";
  for (bool pov : {false, true}) {
    f.run.options.povTarget = pov;
    fuzz::endsCleanly([&] { (void)readColourMap(f.run); });
  }
  return 0;
}
