// morwenth_write_completion TEMPLATE OUTPUT: writes the bash completion of
// morwenth's words; run by the build.

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "completion/completion_script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: morwenth_write_completion TEMPLATE OUTPUT\n", stderr);
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string(argv[1]) + ": cannot be read");
    std::ostringstream text;
    // An empty template leaves the text empty, and completionScript then throws for the first
    // placeholder.
    text << in.rdbuf();
    std::string script = morwenth::completionScript(text.str());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << script;
    // Closed here so that a failure to write the last buffered bytes shows in the test below.
    out.close();
    if (!out) throw std::runtime_error(std::string(argv[2]) + ": cannot be written");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morwenth_write_completion: %s\n", e.what());
    // Done on every failure, even before the output was opened, so no old or partial script
    // remains.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
