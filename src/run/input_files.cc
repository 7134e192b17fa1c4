/*
 * Keeps one record for each path and compares stamps taken from the file's status, not its
 * contents. The stamp of the first opening stays the measure for later looks, whether by
 * noteOpening at a reopening or by changedInput.
 */
#include "run/input_files.h"

#include <sys/stat.h>

#include <algorithm>

namespace morwenth {

namespace {

FileStamp stampOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
          static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

void noteOpening(InputFiles& inputs, const std::string& name, const std::filesystem::path& path, int fd,
                 FailureEnd armed) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const FileStamp stamp = stampOf(st);
  auto known = std::find_if(inputs.files.begin(), inputs.files.end(),
                            [&](const InputRecord& input) { return input.path == path; });
  if (known == inputs.files.end()) {
    inputs.files.push_back({name, path, armed, stamp});
    return;
  }
  // Set before the comparison, so the record holds the latest failure end even when the fault is
  // thrown.
  known->end = armed;
  if (known->stamp != stamp) throw Fault(changedCause(*known), true);
}

const InputRecord* changedInput(const InputFiles& inputs) {
  for (const InputRecord& input : inputs.files) {
    struct stat st;
    // stat goes by the path, so another file put under the same name shows by its device or inode
    // number.
    if (::stat(input.path.c_str(), &st) != 0 || stampOf(st) != input.stamp) return &input;
  }
  return nullptr;
}

std::string changedCause(const InputRecord& input) {
  return placeText(input.name, 0, "changed while it was read; no file was changed");
}

}  // namespace morwenth
