#include "vivid/patch_writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/number_text.h"

namespace morwenth {

namespace {

// Room for a print form written in place: the form and the scratch after it.
constexpr std::size_t kFormRoom = kMaxSingleForm + 1;
// Room for one patch line: its two texts and six print forms.
constexpr std::size_t kLineRoom = 64 + 6 * kFormRoom;

char* copy(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The print form of a corner coordinate at `out` (room for kFormRoom).
char* putCornerForm(CornerForms& forms, char* out, float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  CornerForms::Slot& slot = forms.slots[(bits * 0x9e3779b1u) >> 20];
  static_assert(CornerForms::kSlots == 1u << 12 && sizeof slot.text >= kFormRoom);
  if (slot.size != 0 && slot.bits == bits) {
    std::memcpy(out, slot.text, kFormRoom);
    return out + slot.size;
  }
  char* end = writePrintForm(out, x);
  slot.bits = bits;
  slot.size = static_cast<std::uint8_t>(end - out);
  std::memcpy(slot.text, out, kFormRoom);
  return end;
}

}  // namespace

void writePatch(PatchOutput& to, const Triangle& t, int colourIndex) {
  const Triangle cut = cutCorners(t);
  const std::optional<Vertex> normal = patchNormal(cut);
  if (!normal) {
    ++to.degenerateCount;
    return;
  }
  if (to.map != nullptr) to.out.line(to.map->surfaceText[static_cast<std::size_t>(colourIndex)]);

  // The normal's text is the same on all three lines.
  char normalText[16 + 3 * kFormRoom];
  char* normalEnd = copy(normalText, " normal ");
  normalEnd = writePrintForm(normalEnd, normal->x);
  normalEnd = writePrintForm(normalEnd, normal->y);
  normalEnd = writePrintForm(normalEnd, normal->z);
  const std::string_view normalPiece(normalText, static_cast<std::size_t>(normalEnd - normalText));

  static constexpr std::string_view kOpening[3] = {"patch { vertex ", "        vertex ", "        vertex "};
  for (std::size_t i = 0; i < 3; ++i) {
    char line[kLineRoom];
    char* end = copy(line, kOpening[i]);
    end = putCornerForm(to.forms, end, cut.v[i].x);
    end = putCornerForm(to.forms, end, cut.v[i].y);
    end = putCornerForm(to.forms, end, cut.v[i].z);
    end = copy(end, normalPiece);
    if (i == 2) *end++ = '}';
    to.out.line(std::string_view(line, static_cast<std::size_t>(end - line)));
  }
  ++to.patchCount;
}

void writePatchCountLine(PatchOutput& to) {
  to.out.put("//  Number of polygon's =");
  to.out.putPrint(countValue(to.patchCount));
  to.out.endLine();
}

float countValue(std::uint64_t count) { return static_cast<float>(count); }

}  // namespace morwenth
