#ifndef MORWENTH_GLB_MESHOPT_STREAM_H_
#define MORWENTH_GLB_MESHOPT_STREAM_H_

// meshoptimizer's index and vertex codecs (the streams EXT_meshopt_compression
// reads: the index codec's version 0 or 1, the vertex codec's version 0, as
// meshoptimizer 0.18 writes them byte for byte)
// written a run at a time: the library's encoders take a whole list in one
// call, which would hold every index and vertex of a geometry in memory at
// once. Each coder carries what the stream carries from one element to the
// next, so the bytes are the library's however the list is cut.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morwenth {

// Triangles to the index codec's stream: a header byte, one code byte a
// triangle, then the triangles' extra bytes, then the 16-byte table of
// aux codes. The codes and the extra bytes go to two lists, since all the
// codes come first. Version 1 adds codes for a free index one above or
// below the last, which a strip-like order meets on nearly every triangle,
// and a code that starts the numbering again.
class IndexCoder {
 public:
  explicit IndexCoder(int version = 1);
  // The stream's first byte, which names its version.
  char head() const { return static_cast<char>(0xe0 | version_); }
  // `count` indices (a multiple of 3): a code for each triangle to `codes`,
  // its extra bytes to `data`.
  void put(const std::uint32_t* indices, std::size_t count, std::string& codes, std::string& data);
  // What ends the stream, after the last extra bytes.
  static std::string tail();

 private:
  int edgeIn(std::uint32_t a, std::uint32_t b, std::uint32_t c) const;
  int vertexIn(std::uint32_t v) const;
  void pushEdge(std::uint32_t a, std::uint32_t b);
  void pushVertex(std::uint32_t v);
  void putIndex(std::string& data, std::uint32_t index);

  int version_;
  std::array<std::array<std::uint32_t, 2>, 16> edges_;
  std::array<std::uint32_t, 16> vertices_;
  std::size_t edgeAt_ = 0, vertexAt_ = 0;
  std::uint32_t next_ = 0, last_ = 0;
};

// Vertices of `stride` bytes to the vertex codec's stream: a header byte,
// blocks of each byte's deltas from the vertex before, and a tail holding
// the first vertex. Whole blocks are written as the vertices come.
class VertexCoder {
 public:
  explicit VertexCoder(std::size_t stride);
  static constexpr char kHead = static_cast<char>(0xa0);
  // `count` vertices; the blocks they complete to `out`.
  void put(const unsigned char* vertices, std::size_t count, std::string& out);
  // The last block, short, to `out`; then the tail, returned.
  std::string finish(std::string& out);

 private:
  void block(const unsigned char* vertices, std::size_t count, std::string& out);

  std::size_t stride_, blockVertices_;
  std::vector<unsigned char> first_, last_;
  std::vector<unsigned char> waiting_;  // vertices short of a block
  bool started_ = false;
};

}  // namespace morwenth

#endif  // MORWENTH_GLB_MESHOPT_STREAM_H_
