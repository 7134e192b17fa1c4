/*
 * Encodes triangle indices and interleaved vertices a run at a time. IndexCoder::put makes one
 * code byte a triangle from two 16-slot rings, recent edges and recent vertices, and sends what a
 * code cannot say to a second list. VertexCoder::put cuts vertices into blocks and packs them one
 * byte column at a time; finish writes the short block left over. A decoder rebuilds the same
 * state from the stream, so the order of pushes and counter steps is part of the format.
 */
#include "glb/meshopt_stream.h"

#include <cstring>
#include <stdexcept>

namespace morwenth {

namespace {

// The aux codes of a new triangle's second and third vertex that take no
// byte of their own, by their place; the stream ends with this table.
constexpr unsigned char kAuxCodes[16] = {0x00, 0x76, 0x87, 0x56, 0x67, 0x78, 0xa9, 0x86,
                                         0x65, 0x89, 0x68, 0x98, 0x01, 0x69, 0,    0};

// A triangle's corners turned so that the one named first comes first.
constexpr std::size_t kTurned[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

// Seven bits a byte, lowest first, the top bit set while more follow: 300 gives 0xac, 0x02, and 0
// still takes one byte.
void putVarint(std::string& data, std::uint32_t v) {
  do {
    data.push_back(static_cast<char>((v & 127) | (v > 127 ? 128 : 0)));
    v >>= 7;
  } while (v != 0);
}

// The first match wins, so 0 gives place 0 and not the zeros at 14 and 15, the two places put
// needs for a triangle with an aux byte.
int auxPlace(unsigned char code) {
  for (int i = 0; i < 16; ++i) {
    if (kAuxCodes[i] == code) return i;
  }
  return -1;
}

// The vertex codec's bytes: 16 deltas a group, each group in 0, 2, 4 or 8
// bits a delta (the largest values in full after the group), whichever is
// shortest, and a header of 2 bits a group in front of a byte's groups.
constexpr std::size_t kGroup = 16;

// The cost of one group, where `bits` 1 stands for no bits at all and so fits only sixteen zeros.
// At 2 bits it is 4 bytes plus one for each delta of 3 or more.
std::size_t groupBytes(const unsigned char* deltas, int bits) {
  if (bits == 1) {
    for (std::size_t i = 0; i < kGroup; ++i) {
      if (deltas[i] != 0) return ~std::size_t{0};
    }
    return 0;
  }
  if (bits == 8) return kGroup;
  std::size_t n = kGroup * static_cast<std::size_t>(bits) / 8;
  const unsigned sentinel = (1u << bits) - 1;
  for (std::size_t i = 0; i < kGroup; ++i) n += deltas[i] >= sentinel ? 1 : 0;
  return n;
}

void putGroup(std::string& out, const unsigned char* deltas, int bits) {
  if (bits == 1) return;
  if (bits == 8) {
    out.append(reinterpret_cast<const char*>(deltas), kGroup);
    return;
  }
  const std::size_t perByte = 8 / static_cast<std::size_t>(bits);
  const unsigned sentinel = (1u << bits) - 1;
  for (std::size_t i = 0; i < kGroup; i += perByte) {
    unsigned byte = 0;
    // The first delta lands in the highest bits. At 2 bits, 1, 0, 3, 9 give 0x4f, and 3 and 9
    // follow in full after the packed bytes, 3 too because it equals the sentinel.
    for (std::size_t k = 0; k < perByte; ++k)
      byte = byte << bits | (deltas[i + k] >= sentinel ? sentinel : deltas[i + k]);
    out.push_back(static_cast<char>(byte));
  }
  for (std::size_t i = 0; i < kGroup; ++i) {
    if (deltas[i] >= sentinel) out.push_back(static_cast<char>(deltas[i]));
  }
}

void putBytes(std::string& out, const unsigned char* deltas, std::size_t count) {
  const std::size_t headAt = out.size();
  // The header's room is taken first and reached by index afterwards, since appending groups may
  // move the string. 256 deltas are 16 groups and 4 header bytes.
  out.append((count / kGroup + 3) / 4, '\0');
  for (std::size_t i = 0; i < count; i += kGroup) {
    int bestBits = 8;
    std::size_t best = groupBytes(deltas + i, 8);
    for (int bits = 1; bits < 8; bits *= 2) {
      const std::size_t n = groupBytes(deltas + i, bits);
      if (n < best) {
        bestBits = bits;
        best = n;
      }
    }
    const unsigned log2 = bestBits == 1 ? 0 : bestBits == 2 ? 1 : bestBits == 4 ? 2 : 3;
    const std::size_t group = i / kGroup;
    out[headAt + group / 4] =
        static_cast<char>(static_cast<unsigned char>(out[headAt + group / 4]) | log2 << ((group % 4) * 2));
    putGroup(out, deltas + i, bestBits);
  }
}

// Small steps either way become small numbers: 1 gives 2, and 255 (a step of -1) gives 1.
unsigned char zigzag(unsigned char v) {
  return static_cast<unsigned char>((static_cast<signed char>(v) >> 7) ^ (v << 1));
}

}  // namespace

IndexCoder::IndexCoder(int version) : version_(version) {
  if (version != 0 && version != 1) throw std::logic_error("index codec version 0 or 1");
  for (auto& e : edges_) e = {~0u, ~0u};
  vertices_.fill(~0u);
}

// Looks from the newest edge back, the mask wrapping the place, and returns the place times 4 plus
// the turn that brings the edge to the front.
int IndexCoder::edgeIn(std::uint32_t a, std::uint32_t b, std::uint32_t c) const {
  for (int i = 0; i < 16; ++i) {
    const auto& e = edges_[(edgeAt_ - 1 - static_cast<std::size_t>(i)) & 15];
    if (e[0] == a && e[1] == b) return i << 2;
    if (e[0] == b && e[1] == c) return i << 2 | 1;
    if (e[0] == c && e[1] == a) return i << 2 | 2;
  }
  return -1;
}

int IndexCoder::vertexIn(std::uint32_t v) const {
  for (int i = 0; i < 16; ++i) {
    if (vertices_[(vertexAt_ - 1 - static_cast<std::size_t>(i)) & 15] == v) return i;
  }
  return -1;
}

void IndexCoder::pushEdge(std::uint32_t a, std::uint32_t b) {
  edges_[edgeAt_] = {a, b};
  edgeAt_ = (edgeAt_ + 1) & 15;
}

void IndexCoder::pushVertex(std::uint32_t v) {
  vertices_[vertexAt_] = v;
  vertexAt_ = (vertexAt_ + 1) & 15;
}

// A free index as the zigzagged step from the last one.
void IndexCoder::putIndex(std::string& data, std::uint32_t index) {
  const std::uint32_t d = index - last_;
  const std::uint32_t sign = (d >> 31) != 0 ? ~0u : 0u;
  putVarint(data, (d << 1) ^ sign);
  last_ = index;
}

void IndexCoder::put(const std::uint32_t* indices, std::size_t count, std::string& codes, std::string& data) {
  if (count % 3 != 0) throw std::logic_error("indices of whole triangles");
  for (std::size_t i = 0; i < count; i += 3) {
    const std::uint32_t* t = indices + i;
    const int edge = edgeIn(t[0], t[1], t[2]);
    // The code's high four bits hold the place, and 15 there marks a new triangle, so an edge
    // found at place 15 is coded as new.
    if (edge >= 0 && (edge >> 2) < 15) {
      // An edge of a recent triangle: its place, and the third vertex's.
      const std::size_t* turn = kTurned[edge & 3];
      const std::uint32_t a = t[turn[0]], b = t[turn[1]], c = t[turn[2]];
      // Version 1 gives fifo places 13 and 14 to the steps of one.
      const int most = version_ >= 1 ? 13 : 15;
      const int inFifo = vertexIn(c);
      // Place 0 is passed over because code 0 means next_. On a fresh coder, after 0, 1, 2, the
      // triangle 2, 1, 3 finds its edge at place 1 and takes 3 as next_: byte 0x10, no extra
      // bytes.
      int code = inFifo >= 1 && inFifo < most ? inFifo : c == next_ ? (++next_, 0) : 15;
      if (code == 15 && version_ >= 1 && (c + 1 == last_ || c == last_ + 1)) {
        code = c + 1 == last_ ? 13 : 14;
        last_ = c;
      }
      codes.push_back(static_cast<char>((edge >> 2) << 4 | code));
      if (code == 15) putIndex(data, c);
      // A vertex coded by its ring place is not pushed again. The new edges go in reversed, the
      // way a neighbour of the same winding names them.
      if (code == 0 || code >= most) pushVertex(c);
      pushEdge(c, b);
      pushEdge(a, c);
      continue;
    }
    // The one-byte form needs the first corner to be next_, so the triangle is turned to put it
    // there.
    const std::size_t* turn = kTurned[t[1] == next_ ? 1 : t[2] == next_ ? 2 : 0];
    const std::uint32_t a = t[turn[0]], b = t[turn[1]], c = t[turn[2]];
    // Version 1 reads a new triangle 0, 1, 2 as numbering started again,
    // said by the one code the table would otherwise write shorter.
    const bool restart = version_ >= 1 && a == 0 && b == 1 && c == 2 && next_ > 0;
    if (restart) {
      next_ = 0;
      vertices_.fill(~0u);
    }
    // Both lookups come before this triangle's pushes, and the corners claim next_ in order. With
    // next_ at 5 and neither 6 nor 7 in the ring, 5, 6, 7 gives three zeros and the single byte
    // 0xf0.
    const int fb = vertexIn(b), fc = vertexIn(c);
    const int ca = a == next_ ? (++next_, 0) : 15;
    const int cb = fb >= 0 && fb < 14 ? fb + 1 : b == next_ ? (++next_, 0) : 15;
    const int cc = fc >= 0 && fc < 14 ? fc + 1 : c == next_ ? (++next_, 0) : 15;
    const auto aux = static_cast<unsigned char>(cb << 4 | cc);
    const int place = auxPlace(aux);
    if (ca == 0 && place >= 0 && place < 14 && !restart) {
      codes.push_back(static_cast<char>(15 << 4 | place));
    } else {
      codes.push_back(static_cast<char>(15 << 4 | 14 | ca));
      data.push_back(static_cast<char>(aux));
    }
    if (ca == 15) putIndex(data, a);
    if (cb == 15) putIndex(data, b);
    if (cc == 15) putIndex(data, c);
    if (ca == 0 || ca == 15) pushVertex(a);
    if (cb == 0 || cb == 15) pushVertex(b);
    if (cc == 0 || cc == 15) pushVertex(c);
    pushEdge(b, a);
    pushEdge(c, b);
    pushEdge(a, c);
  }
}

std::string IndexCoder::tail() { return std::string(reinterpret_cast<const char*>(kAuxCodes), 16); }

VertexCoder::VertexCoder(std::size_t stride) : stride_(stride) {
  if (stride == 0 || stride > 256 || stride % 4 != 0) throw std::logic_error("a vertex of 4 to 256 bytes");
  // A block's bytes fit 8 KiB, in whole groups, at most 256 vertices.
  blockVertices_ = std::min<std::size_t>(256, (8192 / stride) & ~(kGroup - 1));
  first_.assign(stride, 0);
  last_.assign(stride, 0);
}

// `count` is 1 to 256. Each byte column goes on from the previous block's last vertex, and a count
// of 20 is padded to 32 by the zeros left past `count`.
void VertexCoder::block(const unsigned char* vertices, std::size_t count, std::string& out) {
  unsigned char deltas[256];
  std::memset(deltas, 0, sizeof deltas);
  const std::size_t rounded = (count + kGroup - 1) & ~(kGroup - 1);
  for (std::size_t k = 0; k < stride_; ++k) {
    unsigned char before = last_[k];
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned char v = vertices[i * stride_ + k];
      deltas[i] = zigzag(static_cast<unsigned char>(v - before));
      before = v;
    }
    putBytes(out, deltas, rounded);
  }
  std::memcpy(last_.data(), vertices + (count - 1) * stride_, stride_);
}

void VertexCoder::put(const unsigned char* vertices, std::size_t count, std::string& out) {
  if (count == 0) return;
  if (!started_) {
    std::memcpy(first_.data(), vertices, stride_);
    last_ = first_;
    started_ = true;
  }
  const std::size_t blockBytes = blockVertices_ * stride_;
  std::size_t from = 0;
  // Blocks fall at the same places however the calls are cut, with less than one block waiting
  // after each. At 256 a block, 100 waiting and 600 new: 156 complete one, 256 make another, 188
  // wait.
  if (!waiting_.empty()) {
    const std::size_t take = std::min(count, blockVertices_ - waiting_.size() / stride_);
    waiting_.insert(waiting_.end(), vertices, vertices + take * stride_);
    from = take;
    if (waiting_.size() < blockBytes) return;
    block(waiting_.data(), blockVertices_, out);
    waiting_.clear();
  }
  for (; from + blockVertices_ <= count; from += blockVertices_) block(vertices + from * stride_, blockVertices_, out);
  waiting_.assign(vertices + from * stride_, vertices + count * stride_);
}

std::string VertexCoder::finish(std::string& out) {
  if (!waiting_.empty()) block(waiting_.data(), waiting_.size() / stride_, out);
  waiting_.clear();
  // The tail is at least 32 bytes: a stride of 12 puts 20 zeros before the first vertex. The coder
  // is not reset, so another list needs a new one.
  std::string tail(stride_ < 32 ? 32 - stride_ : 0, '\0');
  tail.append(reinterpret_cast<const char*>(first_.data()), stride_);
  return tail;
}

}  // namespace morwenth
