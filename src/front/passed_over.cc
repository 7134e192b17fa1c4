#include "front/passed_over.h"

#include <string>

namespace morwenth {

void warnWordsPassedOver(Run& run, bool pov, std::string_view dataKind) {
  const RunOptions& options = run.options;
  const bool lsystem = dataKind == "vol";
  const bool surface = dataKind == "ray" || dataKind == "raw";
  constexpr std::string_view kNoDataTriangles = "an L-system has no data-file triangles";
  if (options.mesh) {
    if (lsystem) warnPassedOver(run, "-mesh", kNoDataTriangles);
    if (surface && options.gltf) warnPassedOver(run, "-mesh", "the glTF file holds the triangles anyway");
    else if (surface && !pov) warnPassedOver(run, "-mesh", "ViVid is given the triangles as patches");
  }
  if (options.instances && (!options.gltf || !lsystem))
    warnPassedOver(run, "-instances", "only an L-system's branches in a glTF file are drawn as instances");
  if (options.pov37 && options.gltf) warnPassedOver(run, "-pov37", "a glTF file is not a POV-Ray scene");
  else if (options.pov37 && !pov) warnPassedOver(run, "-pov37", "ViVid files are written as always");
  if (options.blobDetail > 0 && (!options.gltf || !lsystem))
    warnPassedOver(run, "-detail", "only the generator's blobs in a glTF file are found on a grid");
  if (options.smooth) {
    if (lsystem) warnPassedOver(run, "-smooth", kNoDataTriangles);
    if (dataKind == "ray" && pov && !options.mesh)
      warnPassedOver(run, "-smooth", "the height field has no triangles of its own (-mesh writes them)");
  }
}

void warnPassedOver(Run& run, std::string_view word, std::string_view why) {
  addWarning(run.warnings,
             "the word \"" + std::string(word) + "\" has no effect here: " + std::string(why) + "; passed over");
}

}  // namespace morwenth
