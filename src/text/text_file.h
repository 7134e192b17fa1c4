#ifndef MORWENTH_TEXT_TEXT_FILE_H_
#define MORWENTH_TEXT_TEXT_FILE_H_

// Reading and writing the line-based text files every reader and writer
// shares. Both stream through one large buffer, so memory stays flat however
// big the file, and neither touches iostreams. Both look for a noted signal
// at every block they read or write (the reader, too, at every file it
// opens; the placing before it makes an output), and throw Interrupted once
// there is one, so the roads stop without a check of their own.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/writer_file.h"

namespace morwenth {

// Told of each block a reader reads (the progress line of a long pass), so
// a reader knows nothing of what is shown.
struct BlockWatch {
  virtual void blockRead(std::size_t bytes) = 0;

 protected:
  ~BlockWatch() = default;
};

// No line of any file the system reads comes near this; a longer one is a
// fault of its line, found without holding it whole.
constexpr std::size_t kLongestLine = 1 << 20;

// What a reader opens. A FIFO or a device would block the run or never end,
// so only regular files are read; tests feed a FIFO to hold a run at a
// chosen moment.
enum class FileKinds { regular, fifosToo };

// "a FIFO", "a directory", ...: what a file of `mode` is, in a cause line.
std::string fileKindText(unsigned mode);
// What an error number of an opening or a read means, in a cause line
// ("not found", "cannot be read (Permission denied)").
std::string readCause(int error);
// "NAME: a FIFO, not a file; MorWenth reads only regular files"
[[noreturn]] void refuseFileKind(std::string_view name, unsigned mode);

// Reads lines the way files from any system should read alike: CR LF, a bare
// CR and a bare LF each end a line; NUL bytes are dropped; Ctrl-Z (or the
// physical end) ends the file, and the last line needs no line end. A UTF-8
// byte-order mark opening a file is no text of its first line (editors of
// some systems put one in front of whatever they save), so every input
// reads alike with or without it.
class TextReader {
 public:
  TextReader() = default;
  // Opens the file; faults when it cannot be opened ("name: not found").
  explicit TextReader(const std::filesystem::path& path, FileKinds kinds = FileKinds::regular);
  // Reads the lines of `text` (which must outlive the reader): one piece of
  // the file `name`, whose lines before it were `linesBefore`. A worker reads
  // its piece of a file through this, with the same line rules and faults.
  TextReader(std::string_view text, std::string name, long linesBefore);
  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Opens the file if it can; false when it cannot (nothing faults, though
  // an interrupted run throws Interrupted). Opening never waits (a FIFO, a
  // device), and what is not of `kinds` is refused (InputRefused) before a
  // byte of it is read.
  bool tryOpen(const std::filesystem::path& path, FileKinds kinds = FileKinds::regular);
  bool isOpen() const { return fd_ >= 0 || inText_; }
  // The open file's descriptor (-1 for none or a piece in memory).
  int descriptor() const { return fd_; }
  void close();

  // True when no character is left before the end of the file (or a Ctrl-Z
  // comes next).
  bool atEnd();
  // The next line, without its line end, into `line` (reused, so a loop
  // allocates nothing once the longest line has been seen). Faults when
  // nothing is left, or when the line holds more than kLongestLine
  // characters.
  void readLine(std::string& line);
  std::string readLine();

  // The file's own name (no directory), as the causes of faults name it.
  const std::string& name() const { return name_; }
  // The number of the line readLine gave last (the file's first line is 1;
  // 0 before the first), so a fault can say where it was met.
  long lineNumber() const { return lineNumber_; }
  // How far into the text a reader over a piece has come: after a line,
  // where the next line starts, a place the file may be cut at.
  std::size_t offset() const { return pos_; }
  // How many lines the file should hold, so a read past its end can say so
  // ("ends after line 16 (31 lines expected)"); 0: no such count.
  void expectLines(long count) { expectedLines_ = count; }
  // The size of the file when it was opened, in bytes.
  std::uint64_t size() const { return size_; }
  // Tells `progress` of every block read from now on (nullptr: no one).
  void watch(BlockWatch* progress) { progress_ = progress; }

  // The next bytes of the file as they stand (up to `room`, at least one
  // unless at the physical end), passing every line rule by but the opening
  // byte-order mark: for the reader of blocks, never mixed with readLine.
  // Faults on a read error.
  std::size_t readBytes(char* to, std::size_t room);

 private:
  bool fill();                                       // false at the physical end
  void skipByteOrderMark();                          // after the first fill
  bool skipNuls();                                   // false when nothing but NULs is left
  std::size_t readFile(char* to, std::size_t room);  // 0 at the physical end
  int fd_ = -1;
  bool ended_ = false;    // Ctrl-Z seen or physical end reached
  bool inText_ = false;   // reads a piece held in memory, not a file
  bool atStart_ = false;  // nothing read yet: a byte-order mark may come
  std::string name_;
  long lineNumber_ = 0;
  long expectedLines_ = 0;
  std::uint64_t size_ = 0;
  BlockWatch* progress_ = nullptr;
  std::vector<char> buffer_;
  const char* data_ = nullptr;  // buffer_'s bytes, or the piece's
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// Writes a file line by line, each line ended by CR LF, through one large
// buffer, into the file it is given. complete() writes the rest out and
// hands the file on; a writer destroyed before that (a fault unwinding)
// drops its file, so a half-written file never replaces a complete one.
class TextWriter {
 public:
  // A writer that keeps its text in memory, for a worker converting one
  // piece of a file; the file's own writer takes the finished text with
  // putFinished().
  TextWriter();
  // A writer into `file`; `name` heads the faults of writing it.
  TextWriter(std::string name, std::unique_ptr<WriterFile> file);
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&&) = delete;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();

  void put(std::string_view piece) { buffer_.append(piece); }
  void put(char c) { buffer_.push_back(c); }
  // The print form of a single (string form and one blank).
  void putPrint(float x);
  // Ends the line (CR LF); writes the buffer out once it is large.
  void endLine() {
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= flushAt_) flush();
  }
  void line(std::string_view text) {
    put(text);
    endLine();
  }
  void emptyLine() { endLine(); }

  // Text made elsewhere (whole lines, ends included) as the next bytes of the
  // file; a large one is written straight from where it lies.
  void putFinished(std::string_view text);
  // A writer in memory: what it holds, its length (where the next text
  // goes), and emptying it for the next piece (its room is kept).
  std::string_view text() const { return buffer_; }
  std::size_t textSize() const { return buffer_.size(); }
  void clearText() { buffer_.clear(); }

  // Writes everything out and hands the complete file on. Faults on any
  // write error (a full disk, a file-size limit).
  void complete();
  bool completed() const { return completed_; }
  const std::string& name() const { return name_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  void flush();
  void writeOut(const char* data, std::size_t left);
  void discard() noexcept;
  std::size_t flushAt_ = kFlushSize;  // never, for a writer in memory
  int fd_ = -1;
  bool completed_ = false;
  std::string name_;
  std::unique_ptr<WriterFile> file_;  // the file being written (fd_ is its descriptor)
  std::string buffer_;
};

}  // namespace morwenth

#endif  // MORWENTH_TEXT_TEXT_FILE_H_
