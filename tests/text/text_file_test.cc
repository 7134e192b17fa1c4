/*
 * Pins down how text is read and written, using real files in a scratch directory that each test
 * makes for itself. The reading tests write exact bytes, then compare the lines, blocks, line
 * counts or fault texts that a reader gives back. The writing tests open an output under its final
 * name and look at the directory before and after completion, since an output may take that name
 * only once it is whole. Between them, one test covers how a fault gets its file and line exactly
 * once on its way up.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/failure.h"
#include "placing/output_file.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// Asks atEnd before each read because readLine faults at the end instead of returning an empty
// line. Each call overwrites in.txt, so a caller may open that file again afterwards to read the
// same content another way.
std::vector<std::string> readAll(const ScratchDir& dir, std::string_view content) {
  dir.write("in.txt", content);
  TextReader reader(dir.path() / "in.txt");
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine());
  return lines;
}

TEST(TextReader, LineEndsOfEverySystemReadAlike) {
  // Contents holding a NUL are built with an explicit length, as a plain literal would stop at the
  // NUL. In "a\r\r\n" the first CR ends "a", and the CR LF after it counts as one end, which gives
  // one empty line.
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},  // the last line needs no line end
      {"a\n\rb", {"a", "", "b"}},      // LF then CR: two ends
      {"a\r\r\n", {"a", ""}},
      {std::string("a\0b\r\n", 5), {"ab"}},      // NUL dropped
      {std::string("a\r\0\nb", 6), {"a", "b"}},  // a NUL between CR and LF
      {"a\r\nb\x1a"
       "c\r\n",
       {"a", "b"}},  // Ctrl-Z ends the file
      {"a\r\n\x1a", {"a"}},
      {std::string("a\r\n\0\0", 5), {"a"}},  // only NULs left: at the end
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(dir, c.content), c.lines) << "content: " << ::testing::PrintToString(c.content);
  }
}

// A UTF-8 byte-order mark that opens a file is no text of its first line;
// anywhere else, or torn, its bytes are text like any other.
TEST(TextReader, AByteOrderMarkOpeningTheFileIsPassedOver) {
  const std::string mark = "\xEF\xBB\xBF";
  // The torn marks are split literals because a hex escape would otherwise take the following "a"
  // as another digit.
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {mark + "-10 2 3\r\nb\r\n", {"-10 2 3", "b"}},
      {mark, {}},
      {mark + "\r\n", {""}},
      {mark + mark + "a", {mark + "a"}},
      {"a\r\n" + mark + "b", {"a", mark + "b"}},
      {"\xEF\xBB"
       "a",
       {"\xEF\xBB"
        "a"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    const std::string what = "content: " + ::testing::PrintToString(c.content);
    EXPECT_EQ(readAll(dir, c.content), c.lines) << what;
    // The reader of blocks, by small reads and by large ones.
    for (std::size_t room : {1, 1 << 16}) {
      // With room for one byte, the mark has to be recognised across reads, and the bytes of a
      // torn one still have to come out.
      TextReader reader(dir.path() / "in.txt");
      std::string bytes(room, '\0'), all;
      for (std::size_t n; (n = reader.readBytes(bytes.data(), room)) > 0;) all.append(bytes, 0, n);
      // Blocks keep their line ends, so only an opening mark is missing from them. Of two marks in
      // a row, just the first three bytes go.
      EXPECT_EQ(all, c.content.starts_with(mark) ? c.content.substr(mark.size()) : c.content) << what;
    }
  }
}

// The causes a reader gives name the file as the run calls it (no
// directory) and count its lines as they were read, NULs and Ctrl-Z aside.
TEST(TextReader, CausesNameTheFileAndItsLastLine) {
  auto causeOf = [](auto&& step) {
    try {
      step();
    } catch (const Fault& f) {
      // The reader's own faults are already marked as placed, which keeps a loop further up from
      // putting the file name in front again.
      EXPECT_TRUE(f.placed);
      return std::string(f.what());
    }
    return std::string("no fault");
  };
  ScratchDir dir;
  // The lines are "a", "b" and "c": the NUL goes, CR LF, CR and LF each end one line, and the "d"
  // after Ctrl-Z is never reached.
  dir.write("info.txt", std::string("a\r\n\0b\rc\n\x1a"
                                    "d\r\n",
                                    11));
  TextReader reader(dir.path() / "info.txt");
  EXPECT_EQ(reader.lineNumber(), 0);
  reader.readLine();
  reader.readLine();
  EXPECT_EQ(reader.lineNumber(), 2);
  reader.readLine();
  EXPECT_EQ(causeOf([&] { reader.readLine(); }), "info.txt: ends after line 3");
  // The expected count only adds to the cause's text; it may be set late, even at the end of the
  // file.
  reader.expectLines(31);
  EXPECT_EQ(causeOf([&] { reader.readLine(); }), "info.txt: ends after line 3 (31 lines expected)");

  dir.write("empty.map", "");
  TextReader empty(dir.path() / "empty.map");
  empty.expectLines(255);
  EXPECT_EQ(causeOf([&] { empty.readLine(); }), "empty.map: empty (255 lines expected)");
  EXPECT_EQ(causeOf([&] { TextReader(dir.path() / "gone.raw"); }), "gone.raw: not found");
  // The scratch directory's own name opens this cause, so only the text after it is compared.
  EXPECT_EQ(causeOf([&] {
              TextReader{dir.path()};
            }).find(": a directory, not a file; MorWenth reads only regular files") != std::string::npos,
            true);
}

// A loop over a file puts the reader's place in front of a rule's cause,
// once; an output fault keeps its own text.
TEST(TextReader, ACauseIsPlacedOnce) {
  auto rethrown = [](const Fault& thrown) {
    try {
      try {
        throw thrown;
      } catch (const Fault& f) {
        rethrowPlaced(f, "hills.raw", 4);
      }
    } catch (const Fault& f) {
      return std::string(f.what());
    }
    return std::string();
  };
  EXPECT_EQ(rethrown(Fault("8 numbers where a triangle needs 9")),
            "hills.raw line 4: 8 numbers where a triangle needs 9");
  EXPECT_EQ(rethrown(Fault("x.map: not found", true)), "x.map: not found");
  EXPECT_EQ(rethrown(OutputFault("Can not write a.v: No space left on device", "a.v")),
            "Can not write a.v: No space left on device");
  EXPECT_EQ(placeText("info.txt", 0, "not found"), "info.txt: not found");
}

TEST(TextReader, LongLinesCrossTheBuffer) {
  ScratchDir dir;
  // The second copy has no line end, so a long line is also tested running up to the end of the
  // file.
  std::string longLine(700000, 'x');
  EXPECT_EQ(readAll(dir, longLine + "\r\n" + longLine), (std::vector<std::string>{longLine, longLine}));
}

TEST(TextReader, FaultsPastTheEndAndOnAMissingFile) {
  ScratchDir dir;
  dir.write("one.txt", "only\r\n");
  TextReader reader(dir.path() / "one.txt");
  EXPECT_EQ(reader.readLine(), "only");
  // The line end that closes the last line opens no empty line after it.
  EXPECT_TRUE(reader.atEnd());
  EXPECT_THROW(reader.readLine(), Fault);
  EXPECT_THROW(TextReader(dir.path() / "missing.txt"), Fault);
  EXPECT_THROW(TextReader(dir.path()), Fault);  // a directory is no text file
  TextReader probe;
  // A missing file is an answer here, not a fault as it is for the constructor.
  EXPECT_FALSE(probe.tryOpen(dir.path() / "missing.txt"));
}

TEST(TextWriter, WritesCrLfLinesUnderItsNameOnlyOnceComplete) {
  ScratchDir dir;
  {
    TextWriter out = openOutputWriter(dir.path(), "scene.pov");
    out.line("first");
    out.put("a");
    // The number brings a blank on either side, which makes "a 2 b" out of three puts.
    out.putPrint(2.0f);
    out.put("b");
    out.endLine();
    out.emptyLine();
    EXPECT_FALSE(dir.exists("scene.pov"));
    out.complete();
  }
  EXPECT_EQ(dir.read("scene.pov"), "first\r\na 2 b\r\n\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"scene.pov"});
}

TEST(TextWriter, AFaultMidFileLeavesTheEarlierFileAndNoTemporary) {
  ScratchDir dir;
  dir.write("scene.pov", "complete old scene\r\n");
  try {
    TextWriter out = openOutputWriter(dir.path(), "scene.pov");
    // About 10.8 million bytes, at 54 a line with its CR LF, come before the fault. The writer is
    // then destroyed without complete, and the old scene must survive.
    for (int i = 0; i < 200000; ++i) out.line("a line long enough to pass the buffer more than once");
    fault("something went wrong halfway");
  } catch (const Fault&) {
  }
  EXPECT_EQ(dir.read("scene.pov"), "complete old scene\r\n");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"scene.pov"});
}

TEST(TextWriter, ReplacesAWritableFileButNeverADirectoryOrAWriteProtectedFile) {
  ScratchDir dir;
  dir.write("old.v", "old\r\n");
  {
    TextWriter out = openOutputWriter(dir.path(), "old.v");
    out.line("new");
    out.complete();
  }
  EXPECT_EQ(dir.read("old.v"), "new\r\n");

  std::filesystem::create_directory(dir.path() / "taken.v");
  EXPECT_THROW(openOutputWriter(dir.path(), "taken.v"), Fault);

  dir.write("locked.v", "keep\r\n");
  ::chmod((dir.path() / "locked.v").c_str(), 0444);
  // Replacing a file by renaming needs write permission on the directory alone, so the file's own
  // protection has to be checked when the output is opened.
  EXPECT_THROW(openOutputWriter(dir.path(), "locked.v"), Fault);
  EXPECT_EQ(dir.read("locked.v"), "keep\r\n");
  // No temporary may remain from the two refused openings either.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"locked.v", "old.v", "taken.v"}));
}

}  // namespace
}  // namespace morwenth
