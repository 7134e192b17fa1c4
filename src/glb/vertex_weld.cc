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

std::uint32_t VertexWeld::find(const WeldVertex& v, std::uint64_t hash, bool& added) {
  if (2 * (vertices_.size() + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint32_t at = slots_[s];
    if (at == 0) {
      vertices_.push_back(v);
      hashes_.push_back(hash);
      slots_[s] = static_cast<std::uint32_t>(vertices_.size());
      added = true;
      return static_cast<std::uint32_t>(vertices_.size() - 1);
    }
    if (hashes_[at - 1] == hash && bitsOf(vertices_[at - 1]) == bitsOf(v)) {
      added = false;
      return at - 1;
    }
  }
}

void VertexWeld::grow() {
  std::vector<std::uint32_t> slots(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    std::size_t s = hashes_[i] & mask;
    while (slots[s] != 0) s = (s + 1) & mask;
    slots[s] = static_cast<std::uint32_t>(i + 1);
  }
  slots_.swap(slots);
}

void VertexWeld::clear() {
  vertices_.clear();
  hashes_.clear();
  std::fill(slots_.begin(), slots_.end(), 0);
}

void VertexWeld::release() {
  *this = VertexWeld();
}

}  // namespace morwenth
