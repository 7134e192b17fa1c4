#ifndef MORWENTH_SURFACE_CORNER_FORMS_H_
#define MORWENTH_SURFACE_CORNER_FORMS_H_

// The print forms of the corner coordinates met lately. A corner of a
// surface is shared by about six triangles, so most of its forms are found
// here instead of being worked out again; a form is kept only as the bit
// pattern of its single gave it, so nothing but the time changes. Every
// writer of a data file's triangles, for either tracer, goes through it.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/number_text.h"

namespace morwenth {

struct CornerForms {
  static constexpr std::size_t kSlots = 4096;
  struct Slot {
    std::uint32_t bits = 0;
    std::uint8_t size = 0;  // 0: empty
    char text[19];
  };
  std::array<Slot, kSlots> slots;
};

// Room for a print form written in place: the form and the scratch after it.
constexpr std::size_t kFormRoom = kMaxSingleForm + 1;

// `text` at `out`; returns the end of what was written.
inline char* putText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The print form of x at `out` (room for kFormRoom), from the slots when
// they hold it; returns the end of what was written. Inline: it runs nine
// times a triangle.
inline char* putCornerForm(CornerForms& forms, char* out, float x) {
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

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_CORNER_FORMS_H_
