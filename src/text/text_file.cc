#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/failure.h"
#include "base/interruption.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

constexpr std::size_t kReadSize = 1 << 18;
constexpr char kCtrlZ = 26;

}  // namespace

std::string readCause(int error) {
  if (error == ENOENT) return "not found";
  return std::string("cannot be read (") + std::strerror(error) + ")";
}

std::string fileKindText(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG:
      return "a regular file";
    case S_IFDIR:
      return "a directory";
    case S_IFIFO:
      return "a FIFO";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "no regular file";
  }
}

void refuseFileKind(std::string_view name, unsigned mode) {
  throw InputRefused(placeText(name, 0, fileKindText(mode) + ", not a file; MorWenth reads only regular files"));
}

TextReader::TextReader(const std::filesystem::path& path, FileKinds kinds) {
  if (!tryOpen(path, kinds)) faultAt(path.filename().string(), 0, readCause(errno));
}

TextReader::TextReader(std::string_view text, std::string name, long linesBefore)
    : inText_(true), name_(std::move(name)), lineNumber_(linesBefore), data_(text.data()), len_(text.size()) {}

TextReader::TextReader(TextReader&& other) noexcept { *this = std::move(other); }

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    ended_ = other.ended_;
    atStart_ = other.atStart_;
    inText_ = std::exchange(other.inText_, false);
    name_ = std::move(other.name_);
    lineNumber_ = other.lineNumber_;
    expectedLines_ = other.expectedLines_;
    size_ = other.size_;
    progress_ = std::exchange(other.progress_, nullptr);
    buffer_ = std::move(other.buffer_);
    data_ = std::exchange(other.data_, nullptr);  // a vector's bytes stay where they are when it moves
    pos_ = std::exchange(other.pos_, 0);
    len_ = std::exchange(other.len_, 0);
  }
  return *this;
}

TextReader::~TextReader() { close(); }

bool TextReader::tryOpen(const std::filesystem::path& path, FileKinds kinds) {
  close();
  checkInterruption();  // an interrupted run opens nothing more
  // Not blocking: a FIFO without a writer would hold the open for good, and
  // a terminal must not become the run's own.
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) < 0 && errno == EINTR)
    checkInterruption();
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  const bool taken = S_ISREG(st.st_mode) || (kinds == FileKinds::fifosToo && S_ISFIFO(st.st_mode));
  if (!taken) {
    ::close(fd);
    refuseFileKind(path.filename().string(), st.st_mode);
  }
  // A FIFO a test feeds is read as any file is, waiting for its bytes.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  name_ = path.filename().string();
  lineNumber_ = 0;
  expectedLines_ = 0;
  size_ = static_cast<std::uint64_t>(st.st_size);
  progress_ = nullptr;
  ended_ = false;
  atStart_ = true;
  buffer_.resize(kReadSize);
  data_ = buffer_.data();
  pos_ = len_ = 0;
  return true;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inText_ = false;
  pos_ = len_ = 0;
}

bool TextReader::fill() {
  const std::size_t n = readFile(buffer_.data(), buffer_.size());
  if (n == 0) return false;
  pos_ = 0;
  len_ = n;
  if (atStart_) skipByteOrderMark();
  return true;
}

void TextReader::skipByteOrderMark() {
  atStart_ = false;
  static constexpr char kMark[] = {'\xEF', '\xBB', '\xBF'};
  // A FIFO may give the file's first bytes one at a time.
  while (len_ < sizeof kMark && std::memcmp(data_, kMark, len_) == 0) {
    const std::size_t n = readFile(buffer_.data() + len_, buffer_.size() - len_);
    if (n == 0) break;
    len_ += n;
  }
  if (len_ >= sizeof kMark && std::memcmp(data_, kMark, sizeof kMark) == 0) pos_ = sizeof kMark;
}

std::size_t TextReader::readFile(char* to, std::size_t room) {
  if (ended_ || fd_ < 0) return 0;
  for (;;) {
    // A block boundary of the reading: where a pending interruption of the
    // run is noticed and the progress line learns how far the pass has come.
    checkInterruption();
    ssize_t n = ::read(fd_, to, room);
    if (n > 0) {
      if (progress_ != nullptr) progress_->blockRead(static_cast<std::size_t>(n));
      return static_cast<std::size_t>(n);
    }
    if (n < 0 && errno == EINTR) continue;  // a signal: seen at the top
    if (n < 0) faultAt(name_, lineNumber_ + 1, readCause(errno));
    ended_ = true;
    return 0;
  }
}

bool TextReader::skipNuls() {
  for (;;) {
    while (pos_ < len_ && data_[pos_] == 0) ++pos_;
    if (pos_ < len_) return true;
    if (!fill()) return false;
  }
}

bool TextReader::atEnd() {
  if (!isOpen()) return true;
  if (!skipNuls()) return true;
  if (data_[pos_] == kCtrlZ) {
    ended_ = true;
    return true;
  }
  return false;
}

void TextReader::readLine(std::string& line) {
  if (atEnd()) {
    std::string cause = lineNumber_ == 0 ? "empty" : "ends after line " + std::to_string(lineNumber_);
    if (expectedLines_ > 0) cause += " (" + std::to_string(expectedLines_) + " lines expected)";
    faultAt(name_, 0, cause);
  }
  ++lineNumber_;
  line.clear();
  for (;;) {
    if (pos_ >= len_ && !fill()) return;  // the last line needs no line end
    const char* data = data_;
    std::size_t start = pos_;
    std::size_t i = pos_;
    // Plain characters run until one of the four that mean something. All
    // four are below 27: eight bytes at a time are passed over while none
    // of them is (the test is exact for whether any byte is below 27).
    while (i + 8 <= len_) {
      std::uint64_t word;
      std::memcpy(&word, data + i, 8);
      if (((word - 0x1b1b1b1b1b1b1b1bu) & ~word & 0x8080808080808080u) != 0) break;
      i += 8;
    }
    while (i < len_) {
      unsigned char c = static_cast<unsigned char>(data[i]);
      if (c <= 26 && (c == '\r' || c == '\n' || c == 0 || c == kCtrlZ)) break;
      ++i;
    }
    line.append(data + start, i - start);
    pos_ = i;
    if (line.size() > kLongestLine)
      faultAt(name_, lineNumber_, "more than " + std::to_string(kLongestLine) + " characters in one line");
    if (i >= len_) continue;
    char c = data[i];
    ++pos_;
    if (c == 0) continue;
    if (c == kCtrlZ) {
      --pos_;  // stays in front, so atEnd() keeps seeing it
      ended_ = true;
      return;
    }
    if (c == '\r' && skipNuls() && data_[pos_] == '\n') ++pos_;
    return;
  }
}

std::string TextReader::readLine() {
  std::string line;
  readLine(line);
  return line;
}

std::size_t TextReader::readBytes(char* to, std::size_t room) {
  // A large read goes straight to its place, not through the buffer.
  constexpr std::size_t kReadAlone = 1 << 14;
  if (pos_ >= len_ && room >= kReadAlone && !atStart_) return readFile(to, room);
  // A file of nothing but its mark still has no bytes to give.
  while (pos_ >= len_) {
    if (!fill()) return 0;
  }
  const std::size_t n = std::min(room, len_ - pos_);
  std::memcpy(to, data_ + pos_, n);
  pos_ += n;
  return n;
}

TextWriter::TextWriter() : flushAt_(SIZE_MAX), completed_(true) {}

TextWriter::TextWriter(std::string name, std::unique_ptr<WriterFile> file)
    : fd_(file->descriptor()), name_(std::move(name)), file_(std::move(file)) {
  buffer_.reserve(kFlushSize + (1 << 16));
}

TextWriter::TextWriter(TextWriter&& other) noexcept
    : flushAt_(other.flushAt_),
      fd_(std::exchange(other.fd_, -1)),
      completed_(other.completed_),
      name_(std::move(other.name_)),
      file_(std::move(other.file_)),
      buffer_(std::move(other.buffer_)) {
  other.completed_ = true;  // the moved-from writer owns nothing to remove
}

TextWriter::~TextWriter() {
  if (!completed_) discard();
}

void TextWriter::putPrint(float x) {
  char text[kMaxSingleForm + 2];
  char* end = writePrintForm(text, x);
  buffer_.append(text, static_cast<std::size_t>(end - text));
}

void TextWriter::putFinished(std::string_view text) {
  // Below this the text is cheaper to gather than to write on its own.
  constexpr std::size_t kWriteAlone = 1 << 16;
  if (fd_ < 0 || text.size() < kWriteAlone) {
    buffer_.append(text);
    if (buffer_.size() >= flushAt_) flush();
    return;
  }
  flush();
  writeOut(text.data(), text.size());
}

void TextWriter::flush() {
  writeOut(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void TextWriter::writeOut(const char* data, std::size_t left) {
  // A block boundary of the writing: where a pending interruption of the run
  // is noticed (on a worker of a parallel pass, the exception travels to the
  // calling thread).
  checkInterruption();
  while (left > 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) {
      checkInterruption();
      continue;
    }
    if (n <= 0) outputFault(name_, n < 0 ? std::strerror(errno) : "nothing written");
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

void TextWriter::complete() {
  if (completed_) return;
  flush();
  // From here the file is handed on, whatever becomes of it.
  fd_ = -1;
  completed_ = true;
  std::unique_ptr<WriterFile> file = std::move(file_);
  file->complete();
}

void TextWriter::discard() noexcept {
  file_.reset();
  fd_ = -1;
  completed_ = true;
}

}  // namespace morwenth
