/*
 * Looks at an input twice, by name before it is opened and by descriptor after. checkInput takes
 * the record of the path, follows a link or a typed path to where it really ends, and gives back
 * the device and inode found there. checkOpened then holds the open descriptor to that pair, so
 * the opening has to come between the two calls. A refusal leaves as a thrown InputRefused, while
 * a missing file is an ordinary result with found false.
 */
#include "run/input_guard.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/failure.h"

namespace morwenth {

std::string whyNotPlainName(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name == "." || name == "..") return "it names a directory";
  if (name.find('/') != std::string_view::npos) return "it holds a \"/\"";
  for (char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative without this cast and pass
    // for a control character.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "it holds a control character";
  }
  if (name.front() == '.') return "it starts with \".\"";
  return {};
}

namespace {

// The path with every link and "." or ".." resolved; empty when some part
// of it does not exist.
std::string resolved(const std::filesystem::path& path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool isBelow(std::string_view path, std::string_view dir) {
  // "/" already ends in the slash that the general test looks for after dir: for "/etc" it would
  // find "e" at index 1.
  if (dir == "/") return path.size() > 1 && path.front() == '/';
  // The size test comes first so that the index is in range. The slash test keeps "/process/x"
  // from counting as below "/proc".
  return path.size() > dir.size() && path.substr(0, dir.size()) == dir && path[dir.size()] == '/';
}

// The file systems of the kernel's own state: their files look regular but
// hold the process's secrets (its environment) or never end.
bool isKernelState(std::string_view real) {
  return real == "/proc" || real == "/dev" || isBelow(real, "/proc") || isBelow(real, "/dev");
}

[[noreturn]] void refuse(std::string_view name, std::string_view cause) {
  throw InputRefused(placeText(name, 0, cause));
}

}  // namespace

CheckedInput checkInput(const std::filesystem::path& dir, const std::filesystem::path& path, bool typed,
                        FileKinds kinds) {
  const std::string name = path.filename().string();
  struct stat st;
  // lstat, as stat would follow a link and hide that there is one.
  if (::lstat(path.c_str(), &st) != 0) return {};  // missing: the opening says so
  const bool link = S_ISLNK(st.st_mode);
  if (link || typed) {
    const std::string real = resolved(path);
    if (real.empty()) return {};  // a link to nothing is no file
    if (isKernelState(real)) {
      const bool proc = real == "/proc" || isBelow(real, "/proc");
      refuse(name, std::string("leads into ") + (proc ? "/proc" : "/dev") + ", which MorWenth never reads");
    }
    // Both sides are resolved, since a directory itself reached through a link would otherwise not
    // match the start of real.
    if (link && !typed && !isBelow(real, resolved(dir)))
      refuse(name,
             "a symbolic link to a file outside this directory; MorWenth follows links only to files "
             "inside it (copy the file in instead)");
    // Replaces the link's own record with its target's, which is what fstat reports once the file
    // is open.
    if (::stat(path.c_str(), &st) != 0) return {};
  }
  if (!S_ISREG(st.st_mode) && !(kinds == FileKinds::fifosToo && S_ISFIFO(st.st_mode))) refuseFileKind(name, st.st_mode);
  return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void checkOpened(const CheckedInput& checked, int fd, std::string_view name) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_dev) != checked.device ||
      static_cast<std::uint64_t>(st.st_ino) != checked.inode)
    refuse(name, "replaced by another file while it was opened; nothing was read");
}

}  // namespace morwenth
