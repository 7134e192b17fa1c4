#ifndef MORWENTH_TESTS_FUZZ_LINE_TRANSLATION_H_
#define MORWENTH_TESTS_FUZZ_LINE_TRANSLATION_H_

// Feeds generator lines to the translations of one kind of line under the
// choices picked by the first byte: bit 0 POV-Ray's translation (else
// ViVid's), bit 1 radial colouring, bit 2 "-crcr" in the command line, bit 3
// map texts, bits 4-5 the extent (ordinary, all zero, huge). The rest is the lines, one per "\n";
// each is translated in turn, as a road would, into an open output file.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_run.h"
#include "fuzz/fuzz_target.h"
#include "lsystem/line_context.h"
#include "support/line_writers.h"
#include "viewer/colour_map.h"

namespace morwenth::fuzz {

using testkit::LineTranslation;

inline const MapTexts& sampleMap(bool pov) {
  static const auto make = [](bool forPov) {
    MapTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string c = " " + std::to_string(i % 7) + " .5 " + std::to_string(i % 3);
      texts[i] = forPov ? "pigment { color red" + c + "}" : "diff" + c + "}";
    }
    return texts;
  };
  static const MapTexts vivid = make(false), povRay = make(true);
  return pov ? povRay : vivid;
}

// `vivid` and `pov` are the two targets' translations of one kind of line.
inline int translateLines(const std::uint8_t* data, std::size_t size, LineTranslation vivid, LineTranslation pov) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  std::string_view rest = textOf(data + 1, size - 1);

  FuzzRun f;
  RunOptions& options = f.run.options;
  const bool toPov = choice & 1;
  const LineTranslation translate = toPov ? pov : vivid;
  options.radialColouring = choice & 2;
  options.reversedColours = choice & 4;
  const Point3 extents[][2] = {
      {{-2, -3, -1}, {2, 3, 9}}, {{0, 0, 0}, {0, 0, 0}}, {{-1e30f, 0, -1e30f}, {1e30f, 1e30f, 1e30f}}};
  const auto& extent = extents[((choice >> 4) & 3) % 3];
  LineContext context{options, extent[0], extent[1], (choice & 8) ? &sampleMap(toPov) : nullptr};

  endsCleanly([&] {
    TextWriter out = createOutput(f.run, "tree.vo");
    for (std::size_t start = 0; start <= rest.size();) {
      std::size_t end = rest.find('\n', start);
      if (end == std::string_view::npos) end = rest.size();
      std::string_view line = rest.substr(start, end - start);
      endsCleanly([&] { translate(context, line, out); });
      start = end + 1;
    }
    out.complete();
  });
  return 0;
}

}  // namespace morwenth::fuzz

#endif  // MORWENTH_TESTS_FUZZ_LINE_TRANSLATION_H_
