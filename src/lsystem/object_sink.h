#ifndef MORWENTH_LSYSTEM_OBJECT_SINK_H_
#define MORWENTH_LSYSTEM_OBJECT_SINK_H_

// Where the generator's objects go once taken apart. The pass over a file
// cuts it into pieces for the workers; each piece hands its branches and
// leaves, in line order, to a piece of the target's own, and the target
// joins those in file order. So a target sees values only, whichever file
// they came from and however many workers read it.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "lsystem/cylinder_line.h"
#include "lsystem/line_context.h"
#include "lsystem/triangle_line.h"
#include "text/text_file.h"

namespace morwenth {

// What a target makes of one piece's objects. Runs on a worker: it may
// touch nothing shared that changes. `context` is the piece's own, its
// surface name as the leaf left it (or still carried in, see LineContext).
struct ObjectPiece {
  virtual ~ObjectPiece() = default;
  virtual void clear() = 0;  // before the next piece's objects
  virtual void leaf(const LineContext& context, const LeafValues& leaf) = 0;
  // `scale`: output.pov's three scale numbers; zero for output.inc.
  virtual void branch(const LineContext& context, const CylinderValues& branch, const Point3& scale) = 0;
  // A line the pass hands over as it stands (ObjectForm::copiedText).
  virtual void passedOver(std::string_view line) { static_cast<void>(line); }
};

struct ObjectSink {
  virtual ~ObjectSink() = default;
  // A piece for the pass to fill (it keeps a few and fills each many times).
  virtual std::unique_ptr<ObjectPiece> piece() = 0;
  // Takes a filled piece, in file order, one join at a time;
  // `carriedName` is the surface name carried into it.
  virtual void join(ObjectPiece& piece, std::string_view carriedName) = 0;
};

// A piece of a target that writes text: its text, and the places in it
// where the surface name carried into the piece belongs.
struct TextObjectPiece : ObjectPiece {
  TextWriter out;
  std::vector<std::size_t> namePlaces;
  void clear() override {
    out.clearText();
    namePlaces.clear();
  }
  // The text, the carried name put in its places, onto `to`.
  void joinTo(TextWriter& to, std::string_view carriedName) const;
};

// A target's text: pieces of `Piece` (a TextObjectPiece) joined onto `out`.
template <class Piece>
struct TextObjectSink final : ObjectSink {
  explicit TextObjectSink(TextWriter& out) : out(out) {}
  std::unique_ptr<ObjectPiece> piece() override { return std::make_unique<Piece>(); }
  void join(ObjectPiece& piece, std::string_view carriedName) override {
    static_cast<const Piece&>(piece).joinTo(out, carriedName);
  }
  TextWriter& out;
};

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_OBJECT_SINK_H_
