#ifndef MORWENTH_RUN_INPUT_GUARD_H_
#define MORWENTH_RUN_INPUT_GUARD_H_

// What a run may read. Anyone may have put files in the run's directory (an
// unpacked archive, a shared folder), so a name found there must not carry
// the run outside it: a symbolic link is followed only to a regular file
// below the directory, nothing of /proc or /dev is read, and a name taken
// from a file's text is a plain name of the directory. Each refusal comes
// before a byte of the file is read.

#include <filesystem>
#include <string>
#include <string_view>

#include "text/text_file.h"

namespace morwenth {

// Why `name`, taken from the text of a file, cannot name a file of the
// directory ("it holds a \"/\"", "it starts with \".\"", ...); empty when it
// is a plain file name.
std::string whyNotPlainName(std::string_view name);

// What the checks found at a name, so that the file then opened can be held
// to be the one looked at.
struct CheckedInput {
  bool found = false;  // false: nothing there (or a link to nothing)
  std::uint64_t device = 0, inode = 0;
};

// Looks at the input found at `path` before it is opened. `typed` is a path
// the user typed with a directory in it, which may lead anywhere but into
// /proc or /dev; any other name is the directory's (`dir`), and a link there
// must lead to a regular file below it. Throws InputRefused otherwise, or
// when what is there is not of `kinds`.
CheckedInput checkInput(const std::filesystem::path& dir, const std::filesystem::path& path, bool typed,
                        FileKinds kinds);

// Throws InputRefused when the file open as `fd` is not the one `checked`
// found (the name was swapped in between).
void checkOpened(const CheckedInput& checked, int fd, std::string_view name);

}  // namespace morwenth

#endif  // MORWENTH_RUN_INPUT_GUARD_H_
