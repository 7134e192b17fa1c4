#include "text/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/failure.h"

namespace morwenth {

namespace {

// An unnamed file where the file system makes one, else a named one taken
// off its directory at once.
int openUnnamed(const std::filesystem::path& dir) {
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string pattern = (dir / ".morwenth-spill-XXXXXX").string();
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(pattern.c_str());
  return named;
}

}  // namespace

SpillFile::SpillFile(const std::filesystem::path& dir, std::string outputName) : outputName_(std::move(outputName)) {
  fd_ = openUnnamed(dir.empty() ? std::filesystem::path(".") : dir);
  if (fd_ < 0) outputFault(outputName_, std::strerror(errno));
}

SpillFile::~SpillFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t SpillFile::append(std::string_view bytes) {
  const std::uint64_t at = size_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(size_ + done));
    if (n < 0 && errno == EINTR) continue;
    // Said as a write of the output itself would say it: the spill is
    // the output's data on its way.
    if (n <= 0) outputFault(outputName_, n < 0 ? std::strerror(errno) : "nothing written");
    done += static_cast<std::size_t>(n);
  }
  size_ += bytes.size();
  return at;
}

void SpillFile::read(std::uint64_t offset, std::size_t size, char* to) const {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, to + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) outputFault(outputName_, std::string("its data could not be read back (") + std::strerror(errno) + ")");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace morwenth
