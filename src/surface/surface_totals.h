#ifndef MORWENTH_SURFACE_SURFACE_TOTALS_H_
#define MORWENTH_SURFACE_SURFACE_TOTALS_H_

// The console lines that end every surface road: how many triangles were
// written, how many were left out as degenerate, and "Done!". The counts are
// whole numbers so that they keep growing past 2^24; they are shown as the
// single nearest to them.

#include <cstdint>
#include <string_view>

#include "base/console.h"

namespace morwenth {

// A count as it is shown: the print form of the single nearest to it.
float countValue(std::uint64_t count);

// `totalLabel` (e.g. "Total patches :") and the print form of `written`;
// the degenerate line only when some were left out; then "Done!".
void writeSurfaceTotals(Console& con, std::string_view totalLabel, std::uint64_t written, std::uint64_t degenerate);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_SURFACE_TOTALS_H_
