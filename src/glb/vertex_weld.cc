#include "glb/vertex_weld.h"

#include <algorithm>
#include <cstring>

namespace morwenth {

namespace {

// Compared where they lie: a copy would be read back across the stores that
// made it, which the processor cannot hand on directly. The bytes are what
// is compared, on purpose (a vertex has no padding; -0 and 0 stay apart).
bool sameBits(const WeldVertex& a, const WeldVertex& b) {
  return std::memcmp(&a, &b, sizeof(WeldVertex)) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
}

// A slot holds a vertex number + 1 in its low half and the low half of the
// vertex's hash in its high half, so a search mostly reads slots alone: a
// vertex is compared only where its hash's half matches.
std::uint64_t slotFor(std::size_t number, std::uint64_t hash) {
  return (hash << 32) | static_cast<std::uint64_t>(number + 1);
}

}  // namespace

std::uint32_t VertexWeld::find(const WeldVertex& v, std::uint64_t hash, bool& added) {
  // A corner of a surface mostly meets its vertex again a row of triangles
  // later: the vertices met last are looked at first, in a small table that
  // stays in the cache, before the large one.
  if (recent_.empty()) recent_.assign(kRecent, Recent{});
  Recent& seen = recent_[hash & (kRecent - 1)];
  if (seen.hash == hash && seen.number < vertices_.size() && sameBits(vertices_[seen.number], v)) {
    added = false;
    return seen.number;
  }
  if (2 * (vertices_.size() + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash);
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint64_t held = slots_[s];
    if (held == 0) {
      slots_[s] = slotFor(vertices_.size(), hash);
      vertices_.push_back(v);
      added = true;
      seen = {hash, static_cast<std::uint32_t>(vertices_.size() - 1)};
      return seen.number;
    }
    const auto number = static_cast<std::uint32_t>(held) - 1;
    if (static_cast<std::uint32_t>(held >> 32) == tag && sameBits(vertices_[number], v)) {
      added = false;
      seen = {hash, number};
      return number;
    }
  }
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
  std::fill(recent_.begin(), recent_.end(), Recent{});
  std::fill(slots_.begin(), slots_.end(), 0);
}

void VertexWeld::release() { *this = VertexWeld(); }

}  // namespace morwenth
