#ifndef MORWENTH_SURFACE_TEXT_PIECES_H_
#define MORWENTH_SURFACE_TEXT_PIECES_H_

// The part and the pass of a road that writes each triangle as lines of
// text (the POV-Ray mesh, the ViVid patches): a piece's lines gathered in a
// writer of its own, then put after what is written, in file order, with
// its counts. `Output` is where the road writes and what it counts; it is
// made for a piece from the road's own as Output(writer, like), and the
// road gives, beside it:
//   void clearCounts(Output&);                         before each piece
//   void writeTriangle(Output&, const SurfaceTriangle&);
//   void joinPiece(Output& to, const Output& piece, std::string_view text);

#include <memory>

#include "surface/surface_road.h"
#include "surface/surface_triangle.h"
#include "text/text_file.h"

namespace morwenth {

template <class Output>
class TextPart final : public TrianglePart {
 public:
  explicit TextPart(const Output& like) : to(out, like) {}
  void clear() override {
    out.clearText();
    clearCounts(to);
  }
  void take(const SurfaceTriangle& t) override { writeTriangle(to, t); }
  TextWriter out;
  Output to;
};

template <class Output>
class TextPass final : public TrianglePass {
 public:
  explicit TextPass(Output& to) : to_(to) {}
  std::unique_ptr<TrianglePart> makePart() override { return std::make_unique<TextPart<Output>>(to_); }
  void join(TrianglePart& part) override {
    const auto& piece = static_cast<const TextPart<Output>&>(part);
    joinPiece(to_, piece.to, piece.out.text());
  }

 private:
  Output& to_;
};

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_TEXT_PIECES_H_
