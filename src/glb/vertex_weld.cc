#include "glb/vertex_weld.h"

#include <algorithm>
#include <array>
#include <bit>

namespace morwenth {

namespace {

// A vertex as the bits of its numbers, which is how vertices are told apart.
using Bits = std::array<std::uint32_t, 7>;
static_assert(sizeof(WeldVertex) == sizeof(Bits), "a weld vertex is its numbers' bits");

Bits bitsOf(const WeldVertex& v) { return std::bit_cast<Bits>(v); }

}  // namespace

std::uint64_t weldHash(const WeldVertex& v) {
  const Bits words = bitsOf(v);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (const std::uint32_t w : words) {
    h ^= w;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  return h;
}

// A slot holds a vertex number + 1 in its low half and the low half of the
// vertex's hash in its high half, so a search mostly reads slots alone: a
// vertex is compared only where its hash's half matches.
namespace {

std::uint64_t slotFor(std::size_t number, std::uint64_t hash) {
  return (hash << 32) | static_cast<std::uint64_t>(number + 1);
}

}  // namespace

std::uint32_t VertexWeld::find(const WeldVertex& v, std::uint64_t hash, bool& added) {
  if (2 * (vertices_.size() + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint64_t held = slots_[s];
    if (held == 0) {
      slots_[s] = slotFor(vertices_.size(), hash);
      vertices_.push_back(v);
      added = true;
      return static_cast<std::uint32_t>(vertices_.size() - 1);
    }
    const auto number = static_cast<std::uint32_t>(held) - 1;
    if (static_cast<std::uint32_t>(held >> 32) == tag && bitsOf(vertices_[number]) == bitsOf(v)) {
      added = false;
      return number;
    }
  }
}

void VertexWeld::prefetch(std::uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
}

void VertexWeld::grow() {
  std::vector<std::uint64_t> slots(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
  const std::size_t mask = slots.size() - 1;
  for (const std::uint64_t held : slots_) {
    if (held == 0) continue;
    std::size_t s = (held >> 32) & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = held;
  }
  slots_.swap(slots);
}

void VertexWeld::clear() {
  vertices_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
}

void VertexWeld::release() {
  *this = VertexWeld();
}

}  // namespace morwenth
