#ifndef MORWENTH_POV_LANGUAGE_VERSION_H_
#define MORWENTH_POV_LANGUAGE_VERSION_H_

// What a scene for today's POV-Ray states before anything else: the version
// of the language it is written in and the gamma its colours assume. Without
// them POV-Ray 3.7 warns on every parse; 2.2 keeps the look of the 2.0
// renders.

#include <string_view>

#include "run/run.h"
#include "text/text_file.h"

namespace morwenth {

// "#version 3.7;" and "global_settings { assumed_gamma 2.2 }".
void writeLanguageVersion(TextWriter& out);

// The console's target tag of the traditional POV-Ray roads: the language
// the run writes, "(for POV v2.0)" or, with -pov37, "(for POV v3.7)".
std::string_view povTag(const RunOptions& options);

}  // namespace morwenth

#endif  // MORWENTH_POV_LANGUAGE_VERSION_H_
