#ifndef MORWENTH_FRONT_PASSED_OVER_H_
#define MORWENTH_FRONT_PASSED_OVER_H_

// Words the run took in but the road it takes has no use for. A user who
// asked for a mesh or for smoothing and gets neither is told why, among the
// run's warnings, so standard output and the files stay as they are.

#include <string_view>

#include "run/run.h"

namespace morwenth {

// Warns of each word of the run (-mesh, -smooth, -instances, -pov37,
// -detail, -compress) that the road chosen by the target and the data kind
// makes no use of, as the word table says.
void warnWordsPassedOver(Run& run, Target target, std::string_view dataKind);

}  // namespace morwenth

#endif  // MORWENTH_FRONT_PASSED_OVER_H_
