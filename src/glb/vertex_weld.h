#ifndef MORWENTH_GLB_VERTEX_WELD_H_
#define MORWENTH_GLB_VERTEX_WELD_H_

// The vertices of one part of a geometry, each kept once: a corner whose
// vertex is already in the part takes that vertex's number. Vertices are
// equal when their numbers' bits are (so -0 and 0 stay apart, and the file
// is the same on every machine).

#include <cstdint>
#include <cstring>
#include <vector>

namespace morwenth {

// A corner's vertex: position, normal (zero when the file holds none) and
// the palette entry (zero without a palette). No padding: compared and
// hashed as bytes.
struct WeldVertex {
  float position[3];
  float normal[3];
  std::uint32_t entry;
};

static_assert(sizeof(WeldVertex) == 7 * sizeof(std::uint32_t), "a weld vertex is its numbers' bits, no padding");

// The same hash wherever a vertex is welded, so a worker's can be reused.
// Inline, and reading the vertex where it lies, so that a vertex just made
// is hashed from what made it rather than read back.
inline std::uint64_t weldHash(const WeldVertex& v) {
  auto word = [&](std::size_t i) {
    std::uint32_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(&v) + i * sizeof w, sizeof w);
    return static_cast<std::uint64_t>(w);
  };
  // The words in pairs, each pair multiplied on its own (the products do
  // not wait on each other), then mixed so the low bits, which pick the
  // slot, depend on every bit.
  auto pair = [&](std::size_t i) { return word(i) | word(i + 1) << 32; };
  std::uint64_t h = pair(0) * 0x9E3779B97F4A7C15ull ^ pair(2) * 0xC2B2AE3D27D4EB4Full ^
                    pair(4) * 0x165667B19E3779F9ull ^ (word(6) + 0x27D4EB2F165667C5ull) * 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return h;
}

// Starts the cache line of `at` on its way. GCC 12 drops a prefetch it
// finds under a test in code like this, so on x86-64 the instruction is
// written out.
inline void fetchLine(const void* at) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at);
#endif
}

// A part's table is the most of a .glb's memory, so it holds each vertex in
// the words its geometry keeps (a plain surface's position in 12 bytes of
// the 28 a weld vertex takes) and each slot in 4 bytes.
class VertexWeld {
 public:
  // Which of a vertex's words the part holds: the position always, the
  // normal and the entry where the geometry has them. The vertices given
  // are as the geometry holds them (zero where it has none), and so are
  // their hashes. Starts a new part.
  void holds(bool normals, bool palette);
  // Room for `vertices` vertices taken at once, so that a table grown to
  // the size of a part is never in memory twice.
  void reserve(std::size_t vertices) { words_.reserve(vertices * perVertex_); }
  bool reserved() const { return words_.capacity() > 0; }
  // Slots for `vertices` vertices made at once, where the table would
  // otherwise double its way there, placing every vertex again (and
  // faulting in fresh memory) at each doubling.
  void expect(std::size_t vertices);
  // The vertex's number in the part; `added` tells whether it is new there.
  std::uint32_t find(const WeldVertex& v, std::uint64_t hash, bool& added);
  std::size_t size() const { return count_; }
  // The part's vertex `number`, as it was found.
  WeldVertex vertex(std::size_t number) const;
  // Brings the slot a search for `hash` starts at towards the cache, for a
  // caller that knows its next vertices' hashes ahead; not for a vertex met
  // lately, which the search finds without the large table.
  void prefetch(std::uint64_t hash) const {
    if (slots_.empty()) return;
    if (recent_.size() == kRecent && recent_[hash & (kRecent - 1)].hash == hash) return;
    fetchLine(&slots_[hash & (slots_.size() - 1)]);
  }
  // Starts a new part, its memory kept for it.
  void clear();
  // Starts a new part and gives the memory back.
  void release();

 private:
  void grow() { growTo(numberBits_ < 10 ? 10 : numberBits_ + 1); }
  void growTo(unsigned bits);
  // The words held of `v`, into `to` (perVertex_ of them).
  void pack(const WeldVertex& v, std::uint32_t* to) const;
  bool holdsAt(std::size_t number, const std::uint32_t* packed) const {
    return std::memcmp(words_.data() + number * perVertex_, packed, perVertex_ * sizeof(std::uint32_t)) == 0;
  }
  // A slot: the vertex's number + 1 in its low numberBits_ bits (0: free),
  // the hash's top bits above, so a search mostly reads slots alone.
  std::uint32_t slotFor(std::size_t number, std::uint64_t hash) const {
    return tagOf(hash) << numberBits_ | static_cast<std::uint32_t>(number + 1);
  }
  std::uint32_t tagOf(std::uint64_t hash) const { return static_cast<std::uint32_t>(hash >> (32 + numberBits_)); }
  struct Recent {
    std::uint64_t hash = 0;
    std::uint32_t number = ~0u;  // none
  };
  static constexpr std::size_t kRecent = 4096;
  bool normals_ = true, palette_ = true;
  std::size_t perVertex_ = 7;
  std::vector<std::uint32_t> words_;  // the vertices, perVertex_ words each
  std::size_t count_ = 0;
  std::vector<std::uint32_t> slots_;  // a power of two of them, at most half used
  unsigned numberBits_ = 0;           // log2 of the slots
  std::vector<Recent> recent_;        // by the hash's low bits: the vertex last found or added there
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_VERTEX_WELD_H_
