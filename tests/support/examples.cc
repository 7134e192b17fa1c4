/*
 * Copies one bundled example into a test's scratch directory, replacing files of the same name and
 * leaving out RUN, which holds command lines, not input.
 */
#include "support/examples.h"

#include <filesystem>
#include <string>

namespace morwenth::testkit {

void copyExample(const ScratchDir& dir, std::string_view example) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples" / std::string(example))) {
    if (entry.path().filename() != "RUN")
      fs::copy_file(entry.path(), dir.path() / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
}

}  // namespace morwenth::testkit
