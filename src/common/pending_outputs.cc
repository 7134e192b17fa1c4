#include "common/pending_outputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/failure.h"

namespace morwenth {

namespace {

constexpr int kNameAttempts = 100;

// What placing one file changed, so that a later failure can undo it.
struct Placement {
  const PendingFile* file = nullptr;
  std::filesystem::path earlier;  // hidden name of the file the final name held; empty: none
  bool earlierLinked = false;     // the final name holds that file too (until the new one comes)
  bool placed = false;            // the new file holds the final name
};

// Gives an unnamed file a hidden name beside its final one, then closes it.
void nameUnnamed(PendingFile& file) {
  const std::filesystem::path dir = file.finalPath.parent_path();
  const std::string viaProc = "/proc/self/fd/" + std::to_string(file.fd);
  for (int attempt = 0; attempt < kNameAttempts && file.tempPath.empty(); ++attempt) {
    std::filesystem::path temp = temporaryPath(dir, file.name);
    int linked = ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc the descriptor itself may be linked, where that is allowed.
    if (linked != 0 && errno == ENOENT) linked = ::linkat(file.fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH);
    if (linked == 0) file.tempPath = temp;
    else if (errno != EEXIST) outputFault(file.name, std::strerror(errno));
  }
  if (file.tempPath.empty()) outputFault(file.name, std::strerror(EEXIST));
  if (::close(std::exchange(file.fd, -1)) != 0) outputFault(file.name, std::strerror(errno));
}

// Keeps the file the final name holds under a hidden name, so that a later
// failure can put it back: as a second link where the file system has them
// (the final name never goes missing), else moved aside.
void keepEarlier(const PendingFile& file, Placement& placement) {
  struct stat st;
  if (::lstat(file.finalPath.c_str(), &st) != 0) return;  // nothing to keep
  const std::filesystem::path dir = file.finalPath.parent_path();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path hidden = temporaryPath(dir, file.name);
    if (::link(file.finalPath.c_str(), hidden.c_str()) == 0) {
      placement.earlier = hidden;
      placement.earlierLinked = true;
      return;
    }
    if (errno == EEXIST) continue;
    if (::rename(file.finalPath.c_str(), hidden.c_str()) != 0) outputFault(file.name, std::strerror(errno));
    placement.earlier = hidden;
    return;
  }
  outputFault(file.name, std::strerror(EEXIST));
}

// Puts back, newest first, what the placements changed.
void undo(const std::vector<Placement>& done) noexcept {
  for (std::size_t i = done.size(); i-- > 0;) {
    const Placement& placement = done[i];
    const char* finalName = placement.file->finalPath.c_str();
    if (placement.earlier.empty()) {
      if (placement.placed) ::unlink(finalName);
    } else if (placement.placed || !placement.earlierLinked) {
      ::rename(placement.earlier.c_str(), finalName);
    } else {
      ::unlink(placement.earlier.c_str());
    }
  }
}

}  // namespace

std::filesystem::path temporaryPath(const std::filesystem::path& dir, std::string_view name) {
  static std::atomic<unsigned> counter{0};
  return dir / ("." + std::string(name) + ".morwenth-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++));
}

void checkReplaceable(const std::filesystem::path& path, const std::string& name) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return;
  // Renaming over a directory or a write-protected file would do what
  // writing into it could not, so such a name fails.
  if (!S_ISREG(st.st_mode)) outputFault(name, "that name is taken by a directory or other non-file");
  if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
    outputFault(name, "the file is write-protected");
}

void PendingOutputs::add(const PendingFile& file) { files_.push_back(file); }

void PendingOutputs::publish() {
  std::vector<Placement> done;
  try {
    for (PendingFile& file : files_) {
      if (file.fd >= 0) nameUnnamed(file);
    }
    done.reserve(files_.size());
    for (PendingFile& file : files_) {
      checkReplaceable(file.finalPath, file.name);
      Placement& placement = done.emplace_back();
      placement.file = &file;
      keepEarlier(file, placement);
      if (::rename(file.tempPath.c_str(), file.finalPath.c_str()) != 0)
        outputFault(file.name, std::strerror(errno));
      placement.placed = true;
      file.tempPath.clear();
    }
  } catch (...) {
    undo(done);
    discard();
    throw;
  }
  for (const Placement& placement : done) {
    if (!placement.earlier.empty()) ::unlink(placement.earlier.c_str());
  }
  files_.clear();
}

void PendingOutputs::discard() noexcept {
  for (PendingFile& file : files_) {
    if (file.fd >= 0) ::close(file.fd);
    if (!file.tempPath.empty()) ::unlink(file.tempPath.c_str());
  }
  files_.clear();
}

}  // namespace morwenth
