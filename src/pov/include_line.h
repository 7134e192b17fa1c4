#ifndef MORWENTH_POV_INCLUDE_LINE_H_
#define MORWENTH_POV_INCLUDE_LINE_H_

// How every POV-Ray scene names a file it reads in: one form for the
// standard includes and the include files the roads write beside it.

#include <string_view>

#include "text/text_file.h"

namespace morwenth {

// "# include \"NAME\"" as one line.
void putIncludeLine(TextWriter& out, std::string_view name);

}  // namespace morwenth

#endif  // MORWENTH_POV_INCLUDE_LINE_H_
