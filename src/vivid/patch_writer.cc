/*
 * Lays out each patch as text in buffers on the stack and hands finished lines to the writer,
 * counting as it goes. writePatch makes a flat triangle of a plain one and goes through
 * writeTriangle, so both share the layout and the counts. A piece has a PatchOutput of its own,
 * whose text and counts are joined to the main one before the closing line prints the sum.
 */
#include "vivid/patch_writer.h"

#include <string_view>

#include "text/number_text.h"

namespace morwenth {

namespace {

// Room for one patch line: its two texts and six print forms.
constexpr std::size_t kLineRoom = 64 + 6 * kFormRoom;

}  // namespace

void writeTriangle(PatchOutput& to, const SurfaceTriangle& t) {
  // A triangle without a normal leaves nothing in the file, not even its surface line; it raises
  // just the degenerate count.
  if (!t.normal) {
    ++to.degenerateCount;
    return;
  }
  const Triangle& cut = t.written;
  if (to.map != nullptr) to.out.line((*to.map)[static_cast<std::size_t>(t.colour)]);

  // Without smoothing the normal's text is the same on all three lines.
  char normalText[3][16 + 3 * kFormRoom];
  std::string_view normalPiece[3];
  const std::size_t distinctNormals = to.smooth ? 3 : 1;
  // Without smoothing only corner 0 is read, so it must already hold the triangle's own normal.
  for (std::size_t i = 0; i < distinctNormals; ++i) {
    const Point3& n = t.corners[i];
    char* normalEnd = putText(normalText[i], " normal ");
    normalEnd = writePrintForm(normalEnd, n.x);
    normalEnd = writePrintForm(normalEnd, n.y);
    normalEnd = writePrintForm(normalEnd, n.z);
    normalPiece[i] = std::string_view(normalText[i], static_cast<std::size_t>(normalEnd - normalText[i]));
  }
  if (distinctNormals == 1) normalPiece[1] = normalPiece[2] = normalPiece[0];

  static constexpr std::string_view kOpening[3] = {"patch { vertex ", "        vertex ", "        vertex "};
  for (std::size_t i = 0; i < 3; ++i) {
    // Besides its six numbers a line holds at most 15 + 8 + 1 = 24 characters, within the 64
    // allowed for them.
    char line[kLineRoom];
    char* end = putText(line, kOpening[i]);
    end = putCornerForm(to.forms, end, cut.v[i].x);
    end = putCornerForm(to.forms, end, cut.v[i].y);
    end = putCornerForm(to.forms, end, cut.v[i].z);
    end = putText(end, normalPiece[i]);
    if (i == 2) *end++ = '}';
    to.out.line(std::string_view(line, static_cast<std::size_t>(end - line)));
  }
  ++to.patchCount;
}

void writePatch(PatchOutput& to, const Triangle& t, int colourIndex) {
  writeTriangle(to, flatTriangle(t, colourIndex));
}

void clearCounts(PatchOutput& piece) { piece.patchCount = piece.degenerateCount = 0; }

void joinPiece(PatchOutput& to, const PatchOutput& piece, std::string_view text) {
  to.out.putFinished(text);
  to.patchCount += piece.patchCount;
  to.degenerateCount += piece.degenerateCount;
}

void writePatchCountLine(PatchOutput& to) {
  to.out.put("//  Number of polygon's =");
  to.out.putPrint(countValue(to.patchCount));
  to.out.endLine();
}

}  // namespace morwenth
