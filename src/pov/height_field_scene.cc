#include "pov/height_field_scene.h"

namespace morwenth {

void convertInfoToPovScene(Run&) { fault("the height-field road is not built yet"); }

}  // namespace morwenth
