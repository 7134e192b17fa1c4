#include "vivid/lsystem_vivid.h"

namespace morwenth {

void convertLsystemToVivid(Run&) { fault("the ViVid L-system road is not built yet"); }

}  // namespace morwenth
