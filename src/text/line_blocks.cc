#include "text/line_blocks.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace morwenth {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::size_t lastLineCut(std::string_view text, std::size_t from) {
  if (from >= text.size()) return 0;
  const char* start = text.data() + from;
  const std::size_t size = text.size() - from;
  if (const void* lf = ::memrchr(start, '\n', size))
    return static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1;
  // A CR followed by NULs may still be followed by the LF of its own line
  // end, so it ends its line for certain only before any other byte.
  for (std::size_t i = text.size() - 1; i > from; --i) {
    if (text[i - 1] == '\r' && text[i] != 0) return i;
  }
  return 0;
}

LineBlocks::LineBlocks(TextReader& source, std::size_t pieceBytes)
    : source_(source), pieceBytes_(pieceBytes > 0 ? pieceBytes : 1) {}

LineBlocks::LineBlocks(TextReader& source, std::size_t pieceBytes, std::vector<std::uint64_t> cuts)
    : LineBlocks(source, pieceBytes) {
  cuts_ = std::move(cuts);
}

void LineBlocks::readUpTo(LinePiece& piece, std::size_t size) {
  // The room grows, and is filled with zeros, only the first time.
  if (piece.bytes.size() < size) piece.bytes.resize(size);
  while (!ended_ && piece.size < size) {
    char* at = piece.bytes.data() + piece.size;
    const std::size_t n = source_.readBytes(at, size - piece.size);
    if (n == 0) ended_ = true;
    std::size_t kept = n;
    if (const void* z = std::memchr(at, kCtrlZ, n)) {
      kept = static_cast<std::size_t>(static_cast<const char*>(z) - at);
      ended_ = true;
    }
    // NULs mean nothing to the line reader, so they are dropped here: a
    // file of nothing else then makes no piece at all, however big.
    if (std::memchr(at, 0, kept) != nullptr) kept = static_cast<std::size_t>(std::remove(at, at + kept, '\0') - at);
    piece.size += kept;
  }
}

bool LineBlocks::next(LinePiece& piece) {
  // A block boundary of the reading: where a pending interruption of the run
  // is to be noticed.
  piece.offset = offset_;
  if (piece.bytes.size() < carry_.size()) piece.bytes.resize(carry_.size());
  std::memcpy(piece.bytes.data(), carry_.data(), carry_.size());
  piece.size = carry_.size();
  carry_.clear();
  while (nextCut_ < cuts_.size() && cuts_[nextCut_] <= offset_) ++nextCut_;

  std::size_t cut = 0;
  if (nextCut_ < cuts_.size()) {
    const auto size = static_cast<std::size_t>(cuts_[nextCut_++] - offset_);
    readUpTo(piece, size);
    cut = std::min(size, piece.size);
  } else {
    std::size_t searched = 0;  // no cut before this
    for (std::size_t goal = pieceBytes_;; goal = piece.size + pieceBytes_) {
      readUpTo(piece, goal);
      if (ended_) {
        cut = piece.size;
        break;
      }
      cut = lastLineCut(piece.text(), searched);
      if (cut > 0) break;
      // One line longer than any reader takes: its start is enough for the
      // piece's reader to fault on it, as the reader of one thread does,
      // and nothing after it is read.
      if (piece.size > kLongestLine + 1) {
        cut = piece.size;
        ended_ = true;
        break;
      }
      // The last byte may be a CR whose next byte is still to come.
      searched = piece.size - 1;
    }
  }
  carry_.assign(piece.bytes.data() + cut, piece.size - cut);
  piece.size = cut;
  offset_ += cut;
  return piece.size > 0;
}

}  // namespace morwenth
