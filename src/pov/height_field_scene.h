#ifndef MORWENTH_POV_HEIGHT_FIELD_SCENE_H_
#define MORWENTH_POV_HEIGHT_FIELD_SCENE_H_

#include "common/run.h"

namespace morwenth {

// POV-Ray + polygon data: a scene with the viewer's camera and lights that
// imports the object as a height field with its colour picture.
void convertInfoToPovScene(Run& run);

}  // namespace morwenth

#endif  // MORWENTH_POV_HEIGHT_FIELD_SCENE_H_
