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

// floor(v × 10^5) / 10^5 worked out in double and only then stored, so the
// quotient it is given is never rounded to a single first.
float cutTo5Decimals(double v) { return single(floorOf(v * 100000.0) / 100000.0); }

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

Triangle cutCorners(const Triangle& t) {
  Triangle cut;
  for (std::size_t i = 0; i < t.v.size(); ++i)
    cut.v[i] = {cutTo4(t.v[i].x), cutTo4(t.v[i].y), cutTo4(t.v[i].z)};
  return cut;
}

std::optional<Vertex> patchNormal(const Triangle& cut) {
  const double x1 = cut.v[0].x, y1 = cut.v[0].y, z1 = cut.v[0].z;
  const double x2 = cut.v[1].x, y2 = cut.v[1].y, z2 = cut.v[1].z;
  const double x3 = cut.v[2].x, y3 = cut.v[2].y, z3 = cut.v[2].z;
  const float nx = single(y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2));
  const float ny = single(-x1 * (z2 - z3) - x2 * (z3 - z1) - x3 * (z1 - z2));
  const float nz = single(x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2));
  const double sx = nx, sy = ny, sz = nz;
  const float length = single(std::sqrt(sx * sx + sy * sy + sz * sz));
  if (length == 0) return std::nullopt;
  const double against = -static_cast<double>(length);
  return Vertex{cutTo5Decimals(sx / against), cutTo5Decimals(sy / against), cutTo5Decimals(sz / against)};
}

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
