/*
 * Keeps a byte list as pieces in a spill file plus its newest bytes in memory. put adds to the
 * buffer and spills it once it reaches the set size; copyTo and both reads walk the pieces in
 * order, then take the buffer, so the list comes back as it was put. Lists may share one
 * ListSpill, whose byte count bounds them together.
 */
#include "glb/spilled_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/failure.h"

namespace morwenth {

void glbTooLarge(const std::string& fileName) {
  outputFault(fileName,
              "the glTF file would pass 4 GiB, which a .glb cannot hold (-instances writes branches in 40 bytes each)");
}

void refuseNonFinite(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i]))
      fault("a vertex, normal or instance number that is not finite, which a glTF file cannot hold");
  }
}

void SpilledList::put(ListSpill& spill, std::string_view bytes) {
  size += bytes.size();
  spill.bytes += bytes.size();
  if (spill.bytes > kLargestGlb) glbTooLarge(spill.name);
  if (bytes.size() < spill.bufferBytes) {
    // Less than a full buffer waits before and after each call, so it stays under twice the set
    // size even while filling.
    buffer.append(bytes);
    if (buffer.size() < spill.bufferBytes) return;
    spilled.push_back({spill.file.append(buffer), buffer.size()});
    buffer.clear();
    return;
  }
  // Past a buffer: written as it is, so the buffer never grows to it.
  if (!buffer.empty()) spilled.push_back({spill.file.append(buffer), buffer.size()});
  buffer.clear();
  spilled.push_back({spill.file.append(bytes), bytes.size()});
}

void SpilledList::copyTo(BinaryWriter& file, std::uint64_t at, bool narrow, const SpillFile& spill, bool pad) const {
  constexpr std::size_t kCopyBytes = 1 << 20;
  std::string chunk, out;
  auto put = [&](std::string_view bytes) {
    if (!narrow) {
      file.writeAt(at, bytes);
      at += bytes.size();
      return;
    }
    out.resize(bytes.size() / 2);
    // Keeps the low 16 bits of each 32-bit number, so values must be below 65536 and each piece
    // must hold whole numbers: one split between two pieces would not be joined again.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      std::uint32_t v;
      std::memcpy(&v, bytes.data() + i, 4);
      const auto h = static_cast<std::uint16_t>(v);
      std::memcpy(out.data() + i / 2, &h, 2);
    }
    file.writeAt(at, out);
    at += out.size();
  };
  for (const Piece& p : spilled) {
    for (std::uint64_t done = 0; done < p.size; done += kCopyBytes) {
      chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBytes, p.size - done)));
      spill.read(p.at + done, chunk.size(), chunk.data());
      put(chunk);
    }
  }
  put(buffer);
  const std::uint64_t written = narrow ? size / 2 : size;
  if (pad && written % 4 != 0) file.writeAt(at, std::string(4 - written % 4, '\0'));
}

void SpilledList::read(const SpillFile& spill, char* to) const {
  std::uint64_t at = 0;
  for (const Piece& p : spilled) {
    spill.read(p.at, p.size, to + at);
    at += p.size;
  }
  if (!buffer.empty()) std::memcpy(to + at, buffer.data(), buffer.size());
}

// After the loop `start` is the spilled total, which makes from - start the place in the buffer.
// With pieces of 100 and 50 bytes and 20 buffered, 70 bytes from 90 take 10, 50 and then the
// buffer's first 10.
void SpilledList::read(const SpillFile& spill, std::uint64_t from, std::uint64_t bytes, char* to) const {
  if (from + bytes > size) throw std::logic_error("a read past a spilled list");
  std::uint64_t start = 0;  // of the piece in the list
  for (const Piece& p : spilled) {
    if (bytes == 0) return;
    if (from < start + p.size) {
      const std::uint64_t n = std::min(bytes, start + p.size - from);
      spill.read(p.at + (from - start), n, to);
      to += n;
      from += n;
      bytes -= n;
    }
    start += p.size;
  }
  if (bytes > 0) std::memcpy(to, buffer.data() + (from - start), bytes);
}

}  // namespace morwenth
