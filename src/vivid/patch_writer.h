#ifndef MORWENTH_VIVID_PATCH_WRITER_H_
#define MORWENTH_VIVID_PATCH_WRITER_H_

// One triangle of a data file as a ViVid patch: the corners cut to four
// decimals, each carrying the triangle's own unit normal. This is the hot
// path of the patch roads, so a patch is laid out in one piece of memory and
// no number allocates.

#include <array>
#include <cstdint>
#include <optional>

#include "common/colour_map.h"
#include "common/text_file.h"
#include "surface/triangle.h"

namespace morwenth {

// The print forms of the corner coordinates met lately. A corner of a
// surface is shared by about six triangles, so most of its forms are found
// here instead of being worked out again; a form is kept only as the bit
// pattern of its single gave it, so nothing but the time changes.
struct CornerForms {
  static constexpr std::size_t kSlots = 4096;
  struct Slot {
    std::uint32_t bits = 0;
    std::uint8_t size = 0;  // 0: empty
    char text[19];
  };
  std::array<Slot, kSlots> slots;
};

// Where patches go, and what has been counted on the way. The counts are
// whole numbers so that they keep growing past 2^24; they are shown as the
// single nearest to them.
struct PatchOutput {
  PatchOutput(TextWriter& to, const ColourMap* colours) : out(to), map(colours) {}
  TextWriter& out;
  const ColourMap* map = nullptr;  // names each patch's surface; none without a map
  std::uint64_t patchCount = 0;
  std::uint64_t degenerateCount = 0;
  CornerForms forms;
};

// Cuts the triangle and writes it (after its surface line when there is a
// map) as three patch lines, or counts it as degenerate.
void writePatch(PatchOutput& to, const Triangle& t, int colourIndex);

// The closing line of an object file, with the number of patches in it.
void writePatchCountLine(PatchOutput& to);

// A count as it is shown: the print form of the single nearest to it.
float countValue(std::uint64_t count);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_PATCH_WRITER_H_
