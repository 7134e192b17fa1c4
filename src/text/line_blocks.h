#ifndef MORWENTH_TEXT_LINE_BLOCKS_H_
#define MORWENTH_TEXT_LINE_BLOCKS_H_

// A text file read in large blocks and cut into pieces of whole lines, so
// that workers can convert the pieces side by side. A piece ends only where
// the line reader would start a line afresh, so the lines of the pieces, each
// read by a TextReader of its own, are the lines of the file one for one;
// the file ends at its first Ctrl-Z as it does for the line reader. The
// pieces leave out the file's NUL bytes (which the line reader drops), and
// a line longer than kLongestLine ends the pieces with its start, so memory
// stays bounded whatever the file holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_file.h"

namespace morwenth {

struct LinePiece {
  // Whole lines (the file's last may lack its end).
  std::string_view text() const { return {bytes.data(), size}; }
  std::string bytes;  // room, kept from piece to piece; the first `size` are the text
  std::size_t size = 0;
  std::uint64_t offset = 0;  // where its first byte stands in the file
};

class LineBlocks {
 public:
  // Pieces of about `pieceBytes` each: a piece ends at the last line end
  // that fits, or holds one longer line whole (up to kLongestLine). Offsets
  // count the bytes of the pieces, the file without its NULs.
  LineBlocks(TextReader& source, std::size_t pieceBytes);
  // Pieces that end exactly at `cuts` (rising file offsets where an earlier
  // pass over the same file found lines starting), then as above.
  LineBlocks(TextReader& source, std::size_t pieceBytes, std::vector<std::uint64_t> cuts);

  // The next piece into `piece`, whose room is reused; false when the file
  // is done.
  bool next(LinePiece& piece);

 private:
  void readUpTo(LinePiece& piece, std::size_t size);
  TextReader& source_;
  std::size_t pieceBytes_;
  std::vector<std::uint64_t> cuts_;
  std::size_t nextCut_ = 0;
  std::string carry_;         // read past the last cut: the start of the next piece
  std::uint64_t offset_ = 0;  // where carry_ starts in the file
  bool ended_ = false;        // the physical end or a Ctrl-Z reached
};

// Where `text` may be cut from `from` on, as late as possible: after its last
// LF, or after a CR whose next byte shows the CR ends its line by itself.
// 0 when there is no such place.
std::size_t lastLineCut(std::string_view text, std::size_t from);

}  // namespace morwenth

#endif  // MORWENTH_TEXT_LINE_BLOCKS_H_
