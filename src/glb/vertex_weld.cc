#include "glb/vertex_weld.h"

#include <algorithm>
#include <stdexcept>

namespace morwenth {

void VertexWeld::holds(bool normals, bool palette) {
  if (normals == normals_ && palette == palette_) {
    clear();
    return;
  }
  release();
  normals_ = normals;
  palette_ = palette;
  perVertex_ = 3 + (normals ? 3 : 0) + (palette ? 1 : 0);
}

void VertexWeld::pack(const WeldVertex& v, std::uint32_t* to) const {
  std::memcpy(to, v.position, 12);
  std::size_t n = 3;
  if (normals_) {
    std::memcpy(to + n, v.normal, 12);
    n += 3;
  }
  if (palette_) to[n] = v.entry;
}

WeldVertex VertexWeld::vertex(std::size_t number) const {
  WeldVertex v{};
  const std::uint32_t* from = words_.data() + number * perVertex_;
  std::memcpy(v.position, from, 12);
  std::size_t n = 3;
  if (normals_) {
    std::memcpy(v.normal, from + n, 12);
    n += 3;
  }
  if (palette_) v.entry = from[n];
  return v;
}

// Compared as words, on purpose: a vertex has no padding, and -0 and 0
// stay apart.
std::uint32_t VertexWeld::find(const WeldVertex& v, std::uint64_t hash, bool& added) {
  std::uint32_t packed[7];
  pack(v, packed);
  // A corner of a surface mostly meets its vertex again a row of triangles
  // later: the vertices met last are looked at first, in a small table that
  // stays in the cache, before the large one.
  if (recent_.empty()) recent_.assign(kRecent, Recent{});
  Recent& seen = recent_[hash & (kRecent - 1)];
  if (seen.hash == hash && seen.number < count_ && holdsAt(seen.number, packed)) {
    added = false;
    return seen.number;
  }
  if (2 * (count_ + 1) > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = tagOf(hash);
  const std::uint32_t numberMask = (std::uint32_t{1} << numberBits_) - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const std::uint32_t held = slots_[s];
    if (held == 0) {
      slots_[s] = slotFor(count_, hash);
      words_.insert(words_.end(), packed, packed + perVertex_);
      added = true;
      seen = {hash, static_cast<std::uint32_t>(count_++)};
      return seen.number;
    }
    const std::uint32_t number = (held & numberMask) - 1;
    if (held >> numberBits_ == tag && holdsAt(number, packed)) {
      added = false;
      seen = {hash, number};
      return number;
    }
  }
}

void VertexWeld::expect(std::size_t vertices) {
  if (2 * vertices <= slots_.size()) return;
  unsigned bits = std::max(10u, numberBits_);
  while ((std::size_t{1} << bits) < 2 * vertices && bits < 31) ++bits;
  if (bits > numberBits_) growTo(bits);
}

// More slots: each vertex's hash made again from its words, since a slot
// keeps only a few of the hash's bits.
void VertexWeld::growTo(unsigned bits) {
  if (bits > 31) throw std::length_error("a weld table past 2^30 vertices");
  numberBits_ = bits;
  std::vector<std::uint32_t>(std::size_t{1} << bits, 0).swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t number = 0; number < count_; ++number) {
    const std::uint64_t hash = weldHash(vertex(number));
    std::size_t s = hash & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = slotFor(number, hash);
  }
}

void VertexWeld::clear() {
  words_.clear();
  count_ = 0;
  std::fill(recent_.begin(), recent_.end(), Recent{});
  std::fill(slots_.begin(), slots_.end(), 0);
}

void VertexWeld::release() {
  std::vector<std::uint32_t>().swap(words_);
  std::vector<std::uint32_t>().swap(slots_);
  std::vector<Recent>().swap(recent_);
  count_ = 0;
  numberBits_ = 0;
}

}  // namespace morwenth
