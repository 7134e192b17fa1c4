/*
 * Writes the 3.7 preamble unconditionally, so a caller tests pov37 first; the tag tests it itself.
 */
#include "pov/language_version.h"

namespace morwenth {

void writeLanguageVersion(TextWriter& out) {
  out.line("#version 3.7;");
  out.line("global_settings { assumed_gamma 2.2 }");
}

std::string_view povTag(const RunOptions& options) { return options.pov37 ? "(for POV v3.7)" : "(for POV v2.0)"; }

}  // namespace morwenth
