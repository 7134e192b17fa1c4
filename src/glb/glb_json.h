#ifndef MORWENTH_GLB_GLB_JSON_H_
#define MORWENTH_GLB_GLB_JSON_H_

// The JSON chunk of a .glb: the document of a finished model, referring to
// its laid-out data by number. Exact and without padding.

#include <string>

#include "glb/glb_layout.h"
#include "glb/glb_model.h"

namespace morwenth {

std::string glbJson(const GlbModel& model, const GlbLayout& layout);

}  // namespace morwenth

#endif  // MORWENTH_GLB_GLB_JSON_H_
