#ifndef MORWENTH_VIVID_LSYSTEM_VIVID_H_
#define MORWENTH_VIVID_LSYSTEM_VIVID_H_

#include "run/run.h"

namespace morwenth {

// ViVid + L-system: a ViVid scene and an object file translated from
// output.inc.
void convertLsystemToVivid(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_LSYSTEM_VIVID_H_
