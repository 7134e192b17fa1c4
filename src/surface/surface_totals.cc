/*
 * Ends a road's console output; each count passes through a float on its way to text, so 16777217
 * triangles show as 16777216 would.
 */
#include "surface/surface_totals.h"

#include "text/number_text.h"

namespace morwenth {

float countValue(std::uint64_t count) { return static_cast<float>(count); }

void writeSurfaceTotals(Console& con, std::string_view totalLabel, std::uint64_t written, std::uint64_t degenerate) {
  con.put(totalLabel);
  con.put(printForm(countValue(written)));
  con.endLine();
  if (degenerate > 0) {
    con.put("Degenerate triangles (excluded): ");
    con.put(printForm(countValue(degenerate)));
    con.endLine();
  }
  con.holdLine("Done!");
}

}  // namespace morwenth
