#ifndef MORWENTH_SCENE_SCENE_BANNER_H_
#define MORWENTH_SCENE_SCENE_BANNER_H_

// The comment block that opens every scene file: what it is, who made it,
// when, and from which data file.

#include <string_view>

#include "run/run.h"
#include "text/text_file.h"

namespace morwenth {

enum class BannerVariant {
  pov,         // the height-field scene
  povMesh,     // the mesh scene, written for POV-Ray 3.7
  povInclude,  // the L-system scene (nodewick)
  vivid,
};

// Writes the banner, ending with its two empty lines. The map line is written
// only when asked for and a map is named.
void writeSceneBanner(TextWriter& out, const Run& run, BannerVariant variant, std::string_view sceneFileName,
                      std::string_view dataFileName, bool withMapLine = false);

}  // namespace morwenth

#endif  // MORWENTH_SCENE_SCENE_BANNER_H_
