// A colour map read and made into each tracer's texts. A map needs 255 lines, so to keep the
// kept inputs small the first byte can ask for the given lines to be
// repeated until there are 255; otherwise the rest is the file as it is.

#include <string>

#include "fuzz/fuzz_run.h"
#include "fuzz/fuzz_target.h"
#include "pov/map_pigments.h"
#include "viewer/colour_map.h"
#include "vivid/map_surfaces.h"

using namespace morwenth;

namespace {

std::string repeatedTo255Lines(std::string_view lines) {
  if (lines.empty()) return {};
  std::string text;
  int count = 0;
  while (count < 255) {
    for (std::size_t start = 0; start < lines.size() && count < 255; ++count) {
      std::size_t end = lines.find('\n', start);
      if (end == std::string_view::npos) end = lines.size();
      text.append(lines.substr(start, end - start)).append("\r\n");
      start = end + 1;
    }
  }
  return text;
}

}  // namespace

MORWENTH_FUZZ_TARGET(colour_map) {
  if (size < 1) return 0;
  std::string_view rest = fuzz::textOf(data + 1, size - 1);
  fuzz::FuzzRun f;
  f.dir.write("x.map", (data[0] & 1) ? std::string(rest) : repeatedTo255Lines(rest));
  f.run.options.mapFileName = f.run.options.mapPath = "x.map";
  fuzz::endsCleanly([&] {
    const ColourMap map = readColourMap(f.run);
    (void)mapPigments(map);
    (void)mapSurfaces(map);
  });
  return 0;
}
