#ifndef MORWENTH_VIVID_PATCH_WRITER_H_
#define MORWENTH_VIVID_PATCH_WRITER_H_

// One triangle of a data file as a ViVid patch: the corners cut to four
// decimals, each carrying the triangle's own unit normal. This is the hot
// path of the patch roads, so a patch is laid out in one piece of memory and
// no number allocates.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "surface/corner_forms.h"
#include "surface/surface_totals.h"
#include "surface/surface_triangle.h"
#include "surface/triangle.h"
#include "text/text_file.h"
#include "viewer/colour_map.h"

namespace morwenth {

// Where patches go, and what has been counted on the way (shown by
// writeSurfaceTotals).
struct PatchOutput {
  PatchOutput(TextWriter& to, const MapTexts* surfaces, bool smoothed = false)
      : out(to), map(surfaces), smooth(smoothed) {}
  // A piece's, written as `like` writes.
  PatchOutput(TextWriter& to, const PatchOutput& like) : PatchOutput(to, like.map, like.smooth) {}
  TextWriter& out;
  const MapTexts* map = nullptr;  // the map's surfaces, one named for each patch; none without a map
  std::uint64_t patchCount = 0;
  std::uint64_t degenerateCount = 0;
  CornerForms forms;
  bool smooth = false;  // -smooth: each corner's own normal
};

// Writes the triangle (after its surface line when there is a map) as
// three patch lines, or counts it as degenerate. Each corner carries the
// triangle's normal, or under `smooth` the corner's.
void writeTriangle(PatchOutput& to, const SurfaceTriangle& t);
// The same for a triangle as read, its corners of the triangle's normal.
void writePatch(PatchOutput& to, const Triangle& t, int colourIndex);

// A piece's patches (see TextPass): its counts cleared before it, then
// summed as it is joined after the patches before it.
void clearCounts(PatchOutput& piece);
void joinPiece(PatchOutput& to, const PatchOutput& piece, std::string_view text);

// The closing line of an object file, with the number of patches in it.
void writePatchCountLine(PatchOutput& to);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_PATCH_WRITER_H_
