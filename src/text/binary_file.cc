/*
 * Writes and reads ranges of a file by position, so that no call depends on where another stopped.
 * A transfer may move fewer bytes than asked, so each loop goes on from there until the range is
 * done. The writer owns its file until complete gives it up; writeAt, readAt and size need it
 * still held.
 */
#include "text/binary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/failure.h"
#include "base/interruption.h"

namespace morwenth {

BinaryWriter::BinaryWriter(std::string name, std::unique_ptr<WriterFile> file)
    : name_(std::move(name)), file_(std::move(file)) {}

void BinaryWriter::writeAt(std::uint64_t offset, std::string_view bytes) {
  checkInterruption();
  const int fd = file_->descriptor();
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::pwrite(fd, data, left, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) {
      checkInterruption();
      continue;
    }
    // Bytes are still left here, so a count of 0 is a fault too; going on would repeat the same
    // call.
    if (n <= 0) outputFault(name_, n < 0 ? std::strerror(errno) : "nothing written");
    data += n;
    offset += static_cast<std::uint64_t>(n);
    left -= static_cast<std::size_t>(n);
  }
}

void BinaryWriter::readAt(std::uint64_t offset, char* to, std::size_t size) const {
  checkInterruption();
  while (size > 0) {
    ssize_t n = ::pread(file_->descriptor(), to, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) {
      checkInterruption();
      continue;
    }
    // A count of 0 means the file ends before the range does.
    if (n <= 0) outputFault(name_, n < 0 ? std::strerror(errno) : "shorter than written");
    to += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
}

std::uint64_t BinaryWriter::size() const {
  struct stat st {};
  if (::fstat(file_->descriptor(), &st) != 0) outputFault(name_, std::strerror(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

void BinaryWriter::complete() {
  if (file_ == nullptr) return;
  // As the last write would: a signal noted by now ends the run first.
  checkInterruption();
  // Moved out first, so the writer counts as completed even if the call below throws, and a second
  // complete does nothing.
  std::unique_ptr<WriterFile> file = std::move(file_);
  file->complete();
}

}  // namespace morwenth
