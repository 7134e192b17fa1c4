#include "glb/meshopt_pack.h"

#include <meshoptimizer.h>
#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "glb/meshopt_stream.h"
#include "text/worker_pool.h"

namespace morwenth {

namespace {

// The first triangles of a geometry, packed both ways to choose its order.
constexpr std::size_t kTrialTriangles = std::size_t{1} << 16;
// Runs ordered at once, at most: their tables together stay below what
// ordering a large geometry whole would take.
constexpr int kMostOrderings = 6;

// What ordering a run takes, its indices read back included: meshoptimizer's
// tables (16 bytes a vertex it spans, 17 every three indices) and the
// ordered copy.
std::uint64_t orderingBytes(const std::vector<std::uint32_t>& indices) {
  if (indices.empty()) return 0;
  const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
  const std::uint64_t span = std::uint64_t{*high} - *low + 1;
  return 16 * span + indices.size() / 3 * 17 + 8 * indices.size();
}

// meshoptimizer's tables, some MiB a run, taken and given back for every
// run on whichever worker orders it: straight from the system and back to
// it, since the C library keeps what a thread frees for that thread's
// later use, and the workers' leftovers would add up past the peak.
void* MESHOPTIMIZER_ALLOC_CALLCONV takeTable(std::size_t bytes) {
  constexpr std::size_t kHead = 16;  // the mapping's size, keeping the table aligned
  void* at = ::mmap(nullptr, bytes + kHead, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  *static_cast<std::size_t*>(at) = bytes + kHead;
  return static_cast<char*>(at) + kHead;
}

void MESHOPTIMIZER_ALLOC_CALLCONV giveTable(void* table) {
  char* at = static_cast<char*>(table) - 16;
  ::munmap(at, *reinterpret_cast<std::size_t*>(at));
}

// The two orders a geometry's triangles may take: the vertex cache's, or
// meshoptimizer's strip-like cache order, whose neighbouring triangles
// share an edge far more often, so that consecutive vertices lie close and
// the index codec's steps of one meet nearly every triangle. Strips pack a
// surface smaller; with a map's seams the plain order can win.
enum class RunOrder { cache, strip };

// One run's triangles in `order`, in place. Its vertices are
// numbered from the lowest it uses, which keeps meshoptimizer's tables near
// the size of the run: the writer welds in parts, so a run's vertices lie
// close together.
void orderRun(std::uint32_t* indices, std::size_t count, RunOrder order) {
  const auto [low, high] = std::minmax_element(indices, indices + count);
  const std::uint32_t first = *low;
  const std::size_t span = static_cast<std::size_t>(*high - first) + 1;
  for (std::size_t i = 0; i < count; ++i) indices[i] -= first;
  std::vector<std::uint32_t> ordered(count);
  if (order == RunOrder::strip)
    meshopt_optimizeVertexCacheStrip(ordered.data(), indices, count, span);
  else
    meshopt_optimizeVertexCache(ordered.data(), indices, count, span);
  for (std::size_t i = 0; i < count; ++i) indices[i] = ordered[i] + first;
}

// Vertices taken apart, and their streams written, a run at a time: the
// run's vertices met first, in the order they are fetched. A trial packs
// the first `corners` only and keeps nothing but the count of its bytes.
class GeometryPacker {
 public:
  GeometryPacker(const WeldedLists& from, bool shortIndices, const PositionSteps& steps, ListSpill& to,
                 const Workers& workers, std::uint64_t orderingBytes, std::uint64_t runTriangles, RunOrder order,
                 std::uint64_t corners = ~std::uint64_t{0}, bool trial = false)
      : from_(from),
        runTriangles_(std::max<std::uint64_t>(1, runTriangles)),
        corners_(std::min(corners, from.indices)),
        order_(order),
        trial_(trial),
        steps_(steps),
        to_(to),
        workers_(workers),
        orderingBytes_(orderingBytes),
        stride_(12 + (from.normals ? 12 : 0) + (from.coordinates ? 4 : 0)),
        positionStride_(steps.quantized || steps.normalized ? 8 : 12),
        positionCoder_(positionStride_),
        normalCoder_(4),
        coordinateCoder_(4) {
    p_.min = {INFINITY, INFINITY, INFINITY};
    p_.max = {-INFINITY, -INFINITY, -INFINITY};
    p_.indices.stride = shortIndices ? 2u : 4u;
    p_.indices.count = from.indices;
    p_.normalized = steps.normalized;
  }

  PackedGeometry run() {
    // Runs ordered side by side, as many as the workers and the budget
    // take, then each numbered and written in turn.
    const std::size_t most = static_cast<std::size_t>(std::max(1, std::min(workers_.count, kMostOrderings)));
    // Every list's room kept from batch to batch.
    std::vector<std::vector<std::uint32_t>> batch(most);
    std::uint64_t next = 0;  // the first corner of the next run not yet in a batch
    std::vector<std::uint32_t> waiting;
    while (next < corners_ || !waiting.empty()) {
      const std::uint64_t first = next - (waiting.empty() ? 0 : waiting.size());
      std::size_t runs = 0;
      std::uint64_t bytes = 0;
      while (runs < most && (next < corners_ || !waiting.empty())) {
        if (waiting.empty()) {
          waiting.resize(static_cast<std::size_t>(std::min<std::uint64_t>(runTriangles_ * 3, corners_ - next)));
          from_.indexList.read(from_.spill, 4 * next, 4 * waiting.size(), reinterpret_cast<char*>(waiting.data()));
          joinParts(next, waiting);
          next += waiting.size();
        }
        const std::uint64_t more = orderingBytes(waiting);
        if (runs > 0 && bytes + more > orderingBytes_) break;
        bytes += more;
        batch[runs++].swap(waiting);
        waiting.clear();
      }
      forEachTask({static_cast<int>(runs), workers_.pieceBytes}, runs,
                  [&](std::size_t k) { orderRun(batch[k].data(), batch[k].size(), order_); });
      std::uint64_t corner = first;
      for (std::size_t k = 0; k < runs; ++k) {
        putRun(corner, batch[k]);
        corner += batch[k].size();
      }
      letGo();
    }
    return finish();
  }

  // What a trial's streams came to.
  std::uint64_t trialBytes() const { return trialBytes_; }

 private:
  void put(SpilledList& list, const std::string& bytes) {
    if (trial_)
      trialBytes_ += bytes.size();
    else
      list.put(to_, bytes);
  }

  // The run's indices renumbered in the order their vertices are first
  // fetched (over the whole geometry), and written.
  void putRun(std::uint64_t firstCorner, std::vector<std::uint32_t>& indices) {
    moveWindow(firstCorner);
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    if (*low < window_) throw std::logic_error("a corner before its part");
    if (remap_.size() < *high - window_ + 1) remap_.resize(*high - window_ + 1, ~0u);
    fetched_.clear();
    for (std::uint32_t& index : indices) {
      std::uint32_t& to = remap_[index - window_];
      if (to == ~0u) {
        to = static_cast<std::uint32_t>(p_.vertices++);
        fetched_.push_back(index);
      }
      index = to;
    }
    for (std::string& o : out_) o.clear();
    indexCoder_.put(indices.data(), indices.size(), out_[0], out_[1]);
    put(p_.indices.body, out_[0]);
    put(p_.indices.extra, out_[1]);
    putVertices();
  }

  // Where the vertices of `part` end.
  std::uint64_t partEnd(std::size_t part) const {
    return part + 1 < from_.parts.size() ? from_.parts[part + 1].vertex : from_.vertices;
  }

  // The corners from `firstCorner` on sent to the twins their vertices
  // have in the part before theirs: the weld writes a vertex again in each
  // part that meets it, and a seam of vertices twice over would cut the
  // strips there and cost its vertices' bytes again.
  void joinParts(std::uint64_t firstCorner, std::vector<std::uint32_t>& indices) {
    const std::vector<PartStart>& parts = from_.parts;
    for (std::size_t i = 0; i < indices.size(); ++i) {
      while (joinPart_ + 1 < parts.size() && parts[joinPart_ + 1].corner <= firstCorner + i) findTwins(++joinPart_);
      if (joinPart_ == 0) continue;
      const std::uint64_t start = parts[joinPart_].vertex;
      if (indices[i] >= start && indices[i] < partEnd(joinPart_))
        indices[i] = twins_[static_cast<std::size_t>(indices[i] - start)];
    }
  }

  // Each vertex of `part` as its twin in the part before (its bytes the
  // same), or itself: the part before held in a table of its numbers, the
  // part's vertices read a slice at a time.
  void findTwins(std::size_t part) {
    const std::uint64_t before = from_.parts[part - 1].vertex, start = from_.parts[part].vertex;
    const std::uint64_t end = partEnd(part);
    twins_.resize(static_cast<std::size_t>(end - start));
    for (std::size_t v = 0; v < twins_.size(); ++v) twins_[v] = static_cast<std::uint32_t>(start + v);
    if (start <= before || end <= start) return;
    std::string earlier(static_cast<std::size_t>(start - before) * stride_, '\0');
    from_.vertexList.read(from_.spill, before * stride_, earlier.size(), earlier.data());
    std::size_t slots = 16;
    while (slots < 2 * (start - before)) slots *= 2;
    std::vector<std::uint32_t> table(slots, ~0u);  // a vertex of the part before, by its number from `before`
    auto hash = [&](const char* vertex) {
      std::uint64_t h = 1469598103934665603ull;
      for (std::size_t k = 0; k < stride_; ++k) h = (h ^ static_cast<unsigned char>(vertex[k])) * 1099511628211ull;
      return static_cast<std::size_t>(h ^ h >> 29) & (slots - 1);
    };
    // The slot of `vertex`'s bytes: its twin's, or the empty one it would take.
    auto slotOf = [&](const char* vertex) {
      std::size_t at = hash(vertex);
      while (table[at] != ~0u && std::memcmp(earlier.data() + std::size_t{table[at]} * stride_, vertex, stride_) != 0)
        at = (at + 1) & (slots - 1);
      return at;
    };
    for (std::uint32_t v = 0; v < start - before; ++v) {
      const std::size_t at = slotOf(earlier.data() + std::size_t{v} * stride_);
      if (table[at] == ~0u) table[at] = v;
    }
    constexpr std::size_t kSlice = std::size_t{1} << 16;
    std::string slice;
    for (std::size_t from = 0; from < twins_.size(); from += kSlice) {
      const std::size_t n = std::min(kSlice, twins_.size() - from);
      slice.resize(n * stride_);
      from_.vertexList.read(from_.spill, (start + from) * stride_, slice.size(), slice.data());
      for (std::size_t v = 0; v < n; ++v) {
        const std::size_t at = slotOf(slice.data() + v * stride_);
        if (table[at] != ~0u) twins_[from + v] = static_cast<std::uint32_t>(before + table[at]);
      }
    }
  }

  // The runs' lists given back before the next batch orders, and their
  // pages with them (the C library would keep them for the thread), so
  // the two peaks do not add up.
  void letGo() {
    std::string().swap(read_);
    std::vector<unsigned char>().swap(positions_);
    std::vector<unsigned char>().swap(uv_);
    std::vector<unsigned char>().swap(octahedral_);
    std::vector<float>().swap(unit_);
    for (std::string& o : out_) std::string().swap(o);
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }

  // No later corner refers to a vertex before the part before that of the
  // run's first corner (a corner's vertex may be its twin there), so their
  // numbers are let go.
  void moveWindow(std::uint64_t firstCorner) {
    while (part_ + 1 < from_.parts.size() && from_.parts[part_ + 1].corner <= firstCorner) ++part_;
    const std::uint64_t start = from_.parts.empty() ? 0 : from_.parts[part_ > 0 ? part_ - 1 : 0].vertex;
    if (start <= window_) return;
    const std::uint64_t drop = std::min<std::uint64_t>(start - window_, remap_.size());
    remap_.erase(remap_.begin(), remap_.begin() + static_cast<std::ptrdiff_t>(drop));
    window_ = static_cast<std::uint32_t>(start);
  }

  // The run's new vertices read back, taken apart and written.
  void putVertices() {
    const std::size_t n = fetched_.size();
    if (n == 0) return;
    const auto [low, high] = std::minmax_element(fetched_.begin(), fetched_.end());
    const std::uint32_t first = *low;
    read_.resize(static_cast<std::size_t>(*high - first + 1) * stride_);
    from_.vertexList.read(from_.spill, std::uint64_t{first} * stride_, read_.size(), read_.data());
    positions_.assign(n * positionStride_, 0);
    uv_.assign(from_.coordinates ? n * 4 : 0, 0);
    unit_.assign(from_.normals ? n * 4 : 0, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const char* vertex = read_.data() + static_cast<std::size_t>(fetched_[i] - first) * stride_;
      float xyz[3];
      std::memcpy(xyz, vertex, 12);
      for (std::size_t k = 0; k < 3; ++k) {
        double stored = xyz[k];
        if (steps_.quantized) {
          const double q = std::clamp(std::round((xyz[k] - steps_.origin[k]) / steps_.step), 0.0, kMostStep);
          const auto word = static_cast<std::uint16_t>(q);
          std::memcpy(positions_.data() + i * 8 + 2 * k, &word, 2);
          stored = q;
        } else if (steps_.normalized) {
          const double q =
              std::clamp(std::round(xyz[k] / steps_.step * kMostNormalized), -kMostNormalized, kMostNormalized);
          const auto word = static_cast<std::int16_t>(q);
          std::memcpy(positions_.data() + i * 8 + 2 * k, &word, 2);
          stored = q;
        } else {
          std::memcpy(positions_.data() + i * 12 + 4 * k, &xyz[k], 4);
        }
        p_.min[k] = std::min(p_.min[k], stored);
        p_.max[k] = std::max(p_.max[k], stored);
      }
      if (from_.normals) std::memcpy(unit_.data() + i * 4, vertex + 12, 12);
      if (from_.coordinates) std::memcpy(uv_.data() + i * 4, vertex + (from_.normals ? 24 : 12), 4);
    }
    octahedral_.assign(from_.normals ? n * 4 : 0, 0);
    if (from_.normals) meshopt_encodeFilterOct(octahedral_.data(), n, 4, 8, unit_.data());
    for (std::string& o : out_) o.clear();
    forEachTask(workers_, 3, [&](std::size_t list) {
      if (list == 0) positionCoder_.put(positions_.data(), n, out_[0]);
      if (list == 1 && from_.normals) normalCoder_.put(octahedral_.data(), n, out_[1]);
      if (list == 2 && from_.coordinates) coordinateCoder_.put(uv_.data(), n, out_[2]);
    });
    put(p_.positions.body, out_[0]);
    put(p_.normals.body, out_[1]);
    put(p_.coordinates.body, out_[2]);
  }

  static void close(PackedList& list, VertexCoder& coder, ListSpill& to, std::uint32_t stride, std::uint64_t count) {
    list.closeVertices(coder, to, stride, count);
  }

  PackedGeometry finish() {
    p_.indices.head = std::string(1, indexCoder_.head());
    p_.indices.tail = IndexCoder::tail();
    close(p_.positions, positionCoder_, to_, static_cast<std::uint32_t>(positionStride_), p_.vertices);
    if (from_.normals) close(p_.normals, normalCoder_, to_, 4, p_.vertices);
    if (from_.coordinates) close(p_.coordinates, coordinateCoder_, to_, 4, p_.vertices);
    return std::move(p_);
  }

  const WeldedLists& from_;
  const std::uint64_t runTriangles_;
  const std::uint64_t corners_;  // packed, from the first
  const RunOrder order_;
  const bool trial_;
  std::uint64_t trialBytes_ = 0;
  const PositionSteps& steps_;
  ListSpill& to_;
  const Workers& workers_;
  const std::uint64_t orderingBytes_;
  const std::size_t stride_, positionStride_;
  PackedGeometry p_;
  IndexCoder indexCoder_;
  VertexCoder positionCoder_, normalCoder_, coordinateCoder_;
  std::size_t part_ = 0;                // the part of the last run's first corner
  std::size_t joinPart_ = 0;            // the part of the last corner read
  std::vector<std::uint32_t> twins_;    // joinPart_'s vertices, each its twin in the part before or itself
  std::uint32_t window_ = 0;            // the first vertex remap_ holds
  std::vector<std::uint32_t> remap_;    // from window_ on: each vertex's number in the fetch order, ~0u before it
  std::vector<std::uint32_t> fetched_;  // a run's new vertices, in the fetch order
  // A run's lists, their room kept from run to run of a batch: its
  // vertices read back, taken apart, and its streams' bytes.
  std::string read_;
  std::vector<unsigned char> positions_, uv_, octahedral_;
  std::vector<float> unit_;
  std::string out_[3];
};

}  // namespace

PackMemory packMemory(std::uint64_t vertices, std::uint64_t indices, bool normals, bool coordinates) {
  // Past this no geometry is packed: said as more than any memory.
  constexpr std::uint64_t kMost = std::uint64_t{1} << 40;
  if (vertices > kMost || indices > kMost) return {kMost * 64, kMost * 64};
  const std::uint64_t stride = 12 + (normals ? 12 : 0) + (coordinates ? 4 : 0);
  const std::uint64_t indexRoom = meshopt_encodeIndexBufferBound(indices, vertices);
  const std::uint64_t positionRoom = meshopt_encodeVertexBufferBound(vertices, 8);
  const std::uint64_t normalRoom = normals ? meshopt_encodeVertexBufferBound(vertices, 4) : 0;
  const std::uint64_t coordinateRoom = coordinates ? meshopt_encodeVertexBufferBound(vertices, 4) : 0;
  PackMemory m;
  m.kept = indexRoom + positionRoom + normalRoom + coordinateRoom;
  // Ordering and the index codec: the indices, the remap, the codec's room
  // and what it wrote.
  const std::uint64_t ordering = 4 * indices + 4 * vertices + 2 * indexRoom;
  // Taking the vertices apart: the packed indices, the vertices read back,
  // the remap, the steps, the unit normals and the coordinates.
  const std::uint64_t apart = indexRoom + vertices * (stride + 4 + 8 + (normals ? 16 : 0) + (coordinates ? 4 : 0));
  // The vertex codecs, side by side: their lists, each codec's room and
  // what it wrote; the unit normals given back by then.
  const std::uint64_t coding = indexRoom + vertices * (8 + (normals ? 4 : 0) + (coordinates ? 4 : 0)) +
                               2 * (positionRoom + normalRoom + coordinateRoom);
  m.working = std::max({ordering, apart, coding});
  return m;
}

PackedGeometry packGeometry(const WeldedLists& from, bool shortIndices, const PositionSteps& steps, ListSpill& to,
                            const Workers& workers, std::uint64_t orderingBytes, std::uint64_t runTriangles) {
  meshopt_setAllocator(takeTable, giveTable);
  // The order is chosen on the first run, packed both ways: the same run
  // for every count of workers, and a surface's runs are much alike.
  std::uint64_t bytes[2] = {0, 0};
  for (const RunOrder order : {RunOrder::cache, RunOrder::strip}) {
    GeometryPacker trial(from, shortIndices, steps, to, workers, orderingBytes, runTriangles, order,
                         kTrialTriangles * 3, true);
    trial.run();
    bytes[static_cast<int>(order)] = trial.trialBytes();
  }
  const RunOrder order = bytes[1] < bytes[0] ? RunOrder::strip : RunOrder::cache;
  return GeometryPacker(from, shortIndices, steps, to, workers, orderingBytes, runTriangles, order).run();
}

void PackedList::closeVertices(VertexCoder& coder, ListSpill& to, std::uint32_t elementBytes, std::uint64_t elements) {
  std::string last;
  head = std::string(1, VertexCoder::kHead);
  tail = coder.finish(last);
  body.put(to, last);
  stride = elementBytes;
  count = elements;
}

void PackedList::copyTo(BinaryWriter& file, std::uint64_t at, const SpillFile& spill) const {
  file.writeAt(at, head);
  body.copyTo(file, at + head.size(), false, spill, false);
  extra.copyTo(file, at + head.size() + body.size, false, spill, false);
  std::string end = tail;
  end.append((4 - bytes() % 4) % 4, '\0');
  file.writeAt(at + head.size() + body.size + extra.size, end);
}

}  // namespace morwenth
