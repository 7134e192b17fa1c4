#ifndef MORWENTH_GLB_VERTEX_WELD_H_
#define MORWENTH_GLB_VERTEX_WELD_H_

// The vertices of one part of a geometry, each kept once: a corner whose
// vertex is already in the part takes that vertex's number. Vertices are
// equal when their numbers' bits are (so -0 and 0 stay apart, and the file
// is the same on every machine).

#include <cstdint>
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

// The same hash wherever a vertex is welded, so a worker's can be reused.
std::uint64_t weldHash(const WeldVertex& v);

class VertexWeld {
 public:
  // The vertex's number in the part; `added` tells whether it is new there.
  std::uint32_t find(const WeldVertex& v, std::uint64_t hash, bool& added);
  std::size_t size() const { return vertices_.size(); }
  // Brings the slot a search for `hash` starts at towards the cache, for a
  // caller that knows its next vertices' hashes ahead. The address is worked
  // out as a number, with no test around it: the compiler drops a prefetch
  // it finds under a condition, and one of an empty table's nowhere is
  // harmless (a prefetch never faults).
  void prefetch(std::uint64_t hash) const {
    const std::uintptr_t at =
        reinterpret_cast<std::uintptr_t>(slots_.data()) + sizeof(std::uint64_t) * (hash & (slots_.size() - 1));
    __builtin_prefetch(reinterpret_cast<const void*>(at));
  }
  // Starts a new part, its memory kept for it.
  void clear();
  // Starts a new part and gives the memory back.
  void release();

 private:
  void grow();
  struct Recent {
    std::uint64_t hash = 0;
    std::uint32_t number = ~0u;  // none
  };
  static constexpr std::size_t kRecent = 4096;
  std::vector<WeldVertex> vertices_;
  std::vector<std::uint64_t> slots_;  // 0 is a free slot
  std::vector<Recent> recent_;        // by the hash's low bits: the vertex last found or added there
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_VERTEX_WELD_H_
