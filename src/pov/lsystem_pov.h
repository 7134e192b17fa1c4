#ifndef MORWENTH_POV_LSYSTEM_POV_H_
#define MORWENTH_POV_LSYSTEM_POV_H_

#include "run/run.h"

namespace morwenth {

// POV-Ray + L-system: the generator's include output gathered into
// nodewick.pov and Nodewick.inc.
void convertLsystemToPov(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_POV_LSYSTEM_POV_H_
