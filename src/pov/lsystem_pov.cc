#include "pov/lsystem_pov.h"

namespace morwenth {

void convertLsystemToPov(Run&) { fault("the POV-Ray L-system road is not built yet"); }

}  // namespace morwenth
