#include "pov/language_version.h"

namespace morwenth {

void writeLanguageVersion(TextWriter& out) {
  out.line("#version 3.7;");
  out.line("global_settings { assumed_gamma 2.2 }");
}

}  // namespace morwenth
