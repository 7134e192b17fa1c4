#include "vivid/patches.h"

namespace morwenth {

void convertPolygonData(Run&) { fault("the polygon patch road is not built yet"); }
void convertTriangleData(Run&) { fault("the triangle patch road is not built yet"); }

}  // namespace morwenth
