/*
 * Expands an indexed vertex list run by run: a run's indices are loaded, the range they span sets
 * a window of vertices read in one go, and the corners are assembled in memory for a single write.
 */
#include "glb/corner_copy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace morwenth {

// `runCorners` must be above 0, as the loop steps by it; an empty index list writes nothing.
void copyCorners(BinaryWriter& file, std::uint64_t at, const SpilledList& vertices, const SpilledList& indices,
                 std::size_t vertexBytes, const SpillFile& spill, std::size_t runCorners) {
  const std::uint64_t corners = indices.size / 4;
  std::vector<std::uint32_t> numbers;
  std::string window, out;
  for (std::uint64_t first = 0; first < corners; first += runCorners) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(runCorners, corners - first));
    numbers.resize(n);
    indices.read(spill, 4 * first, 4 * std::uint64_t{n}, reinterpret_cast<char*>(numbers.data()));
    // For numbers 0, 100, 101, 102, `n` is 4 and `from` is 103 - 8 = 95: the window holds vertices
    // 95 to 102, and vertex 0 is read alone.
    const auto [low, high] = std::minmax_element(numbers.begin(), numbers.end());
    // At most twice the run's corners in the window: the vertices from
    // there back are read one by one.
    const std::uint64_t from = std::max<std::uint64_t>(*low, *high + 1 > 2 * std::uint64_t{n} ? *high + 1 - 2 * n : 0);
    window.resize(static_cast<std::size_t>((*high + 1 - from) * vertexBytes));
    vertices.read(spill, from * vertexBytes, window.size(), window.data());
    out.resize(n * vertexBytes);
    for (std::size_t i = 0; i < n; ++i) {
      char* to = out.data() + i * vertexBytes;
      if (numbers[i] >= from) {
        std::memcpy(to, window.data() + (numbers[i] - from) * vertexBytes, vertexBytes);
      } else {
        vertices.read(spill, std::uint64_t{numbers[i]} * vertexBytes, vertexBytes, to);
      }
    }
    file.writeAt(at, out);
    at += out.size();
  }
}

}  // namespace morwenth
