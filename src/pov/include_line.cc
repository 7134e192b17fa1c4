/*
 * Puts an include directive together in three writes, the last ending the line.
 */
#include "pov/include_line.h"

namespace morwenth {

void putIncludeLine(TextWriter& out, std::string_view name) {
  out.put("# include \"");
  out.put(name);
  out.line("\"");
}

}  // namespace morwenth
