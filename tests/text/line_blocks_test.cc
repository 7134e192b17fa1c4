#include "text/line_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;
using namespace std::string_literals;

std::vector<std::string> linesOfReader(TextReader& reader) {
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine());
  return lines;
}

// The file's lines as one reader gives them.
std::vector<std::string> wholeFileLines(const ScratchDir& dir) {
  TextReader reader(dir.path() / "f");
  return linesOfReader(reader);
}

struct Cut {
  std::vector<std::string> lines;  // of every piece, each read by a reader of its own
  std::vector<LinePiece> pieces;
};

Cut cutInto(LineBlocks& blocks) {
  Cut cut;
  LinePiece piece;
  while (blocks.next(piece)) {
    cut.pieces.push_back(piece);
    TextReader reader(piece.text(), "f", 0);
    for (std::string& line : linesOfReader(reader)) cut.lines.push_back(std::move(line));
  }
  return cut;
}

Cut cutFile(const ScratchDir& dir, std::size_t pieceBytes) {
  TextReader source(dir.path() / "f");
  LineBlocks blocks(source, pieceBytes);
  return cutInto(blocks);
}

// Pieces follow each other without a gap and hold the file up to its end,
// its NULs left out.
void expectContiguous(const Cut& cut, std::string_view file) {
  std::string joined;
  for (const LinePiece& piece : cut.pieces) {
    EXPECT_EQ(piece.offset, joined.size());
    EXPECT_FALSE(piece.text().empty());
    joined += piece.text();
  }
  std::string expected(file.substr(0, file.find('\x1a')));
  std::erase(expected, '\0');
  EXPECT_EQ(joined, expected);
}

// Texts that put every line rule at a cut: each line end alone, CR LF torn
// apart by NULs, NULs inside and between lines, a last line without its
// end, a Ctrl-Z in the middle, a file of NULs.
const std::string kTexts[] = {
    "one\r\ntwo\r\nthree\r\n"s,
    "one\ntwo\n\n\nthree"s,
    "one\rtwo\r\rthree\r"s,
    "a\r\0\0\nb\r\0c\0\0\r\n\0\0"s,
    "mixed\r\nends\nhere\rand\r\n\rthere"s,
    "before\r\nthe\x1a"
    "after\r\nit\r\n"s,
    "\0\0\0\0"s,
    "\r\n\r\n\r\n"s,
    "a very long line that no piece holds whole, with no end"s,
};

TEST(LineBlocks, PiecesHoldTheFilesLinesOneForOne) {
  for (const std::string& file : kTexts) {
    SCOPED_TRACE(testing::PrintToString(file));
    ScratchDir dir;
    dir.write("f", file);
    for (std::size_t size : {1, 2, 3, 5, 8, 1000}) {
      SCOPED_TRACE(size);
      const Cut cut = cutFile(dir, size);
      EXPECT_EQ(cut.lines, wholeFileLines(dir));
      expectContiguous(cut, file);
    }
  }
}

TEST(LineBlocks, RandomLineEndsAndNulsCutAlike) {
  const std::string alphabet("ab\r\n\0\r\n", 7);
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string file;
    const int length = static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i) file.push_back(alphabet[random() % alphabet.size()]);
    if (random() % 10 == 0) file.insert(random() % (file.size() + 1), 1, '\x1a');
    SCOPED_TRACE(testing::PrintToString(file));
    ScratchDir dir;
    dir.write("f", file);
    for (std::size_t size : {1, 2, 4, 7}) {
      const Cut cut = cutFile(dir, size);
      ASSERT_EQ(cut.lines, wholeFileLines(dir)) << "piece size " << size;
      expectContiguous(cut, file);
    }
  }
}

TEST(LineBlocks, PiecesEndAtTheGivenCutsThenGoOnBySize) {
  ScratchDir dir;
  const std::string file = "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n";
  dir.write("f", file);
  TextReader source(dir.path() / "f");
  // A cut at the start and one repeated are passed over.
  LineBlocks blocks(source, 1, {0, 4, 12, 12, 16});
  const Cut cut = cutInto(blocks);
  std::vector<std::string> texts;
  for (const LinePiece& piece : cut.pieces) texts.emplace_back(piece.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"l1\r\n", "l2\r\nl3\r\n", "l4\r\n", "l5\r\n", "l6\r\n"}));
  expectContiguous(cut, file);
}

TEST(LineBlocks, CutsPastTheEndOfAShorterFileEndWithIt) {
  ScratchDir dir;
  dir.write("f", "l1\r\nl2\r\n");
  TextReader source(dir.path() / "f");
  LineBlocks blocks(source, 100, {4, 50, 90});
  const Cut cut = cutInto(blocks);
  ASSERT_EQ(cut.pieces.size(), 2u);
  EXPECT_EQ(cut.pieces[1].text(), "l2\r\n");
}

TEST(LineBlocks, APieceReaderCountsOnFromTheLinesBeforeIt) {
  TextReader reader("x\r\ny\r\n", "f", 41);
  reader.readLine();
  EXPECT_EQ(reader.lineNumber(), 42);
  EXPECT_EQ(reader.offset(), 3u);
  reader.readLine();
  EXPECT_EQ(reader.lineNumber(), 43);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_THROW(reader.readLine(), Fault);
}

}  // namespace
}  // namespace morwenth
