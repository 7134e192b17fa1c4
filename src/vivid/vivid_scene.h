#ifndef MORWENTH_VIVID_VIVID_SCENE_H_
#define MORWENTH_VIVID_VIVID_SCENE_H_

// The pieces every ViVid scene file is built from after its banner: the
// studio with the viewer's camera, the generator's colour names, and two
// lights at the camera. The roads differ only in a few texts, which they
// hand in.

#include <string_view>

#include "text/text_file.h"
#include "viewer/viewer_info.h"
#include "vivid/vivid_view.h"

namespace morwenth {

// "#include color.vc", the studio block (camera, picture size, antialiasing,
// the ambient light `ambient`, e.g. ".05 .05 .05") and one empty line.
void writeVividStudio(TextWriter& out, const VividView& view, std::string_view ambient);

// The sixteen col_ colours the generator's lines name.
void writeVividColourDefinitions(TextWriter& out);

// Two empty lines, the first light, two empty lines, the second light. The first light stands above the origin at the
// camera's height and depth, the second at the camera raised by a tenth, so the object is lit from the viewer's side.
// `colour` follows "color " in both; `secondTypeLine` is the second light's type line, whose indent differs between the
// roads.
void writeVividLights(TextWriter& out, const Point3& from, std::string_view colour, std::string_view secondTypeLine);

}  // namespace morwenth

#endif  // MORWENTH_VIVID_VIVID_SCENE_H_
