#ifndef MORWENTH_POV_HEIGHT_FIELD_SCENE_H_
#define MORWENTH_POV_HEIGHT_FIELD_SCENE_H_

// POV-Ray + polygon data: a scene with the viewer's camera and two lights
// that imports the object as a height field draped with its colour picture.
// The object itself is never written: the tracer finds the two pictures by
// the data file's base name in the configured picture directory.

#include "run/run.h"
#include "surface/polygon_data.h"
#include "text/text_file.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// The road: reads info.txt and the data file's height range, writes
// baseName + ".pov" and says "Done!" once that file is in place.
void convertInfoToPovScene(Run& run);

// The object that imports baseName + ".pot" with baseName + ".gif" as its
// image map, sized from the viewer's extent and the data file's heights and
// centred on the origin.
void writeHeightFieldBlock(TextWriter& out, const Run& run, const ViewerInfo& info, const HeightRange& heights);

}  // namespace morwenth

#endif  // MORWENTH_POV_HEIGHT_FIELD_SCENE_H_
