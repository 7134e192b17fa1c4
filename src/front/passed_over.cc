/*
 * Compares the options read from the command line with the road chosen by target and data kind,
 * and adds to run.warnings a reason for those that road leaves unused, matching the kind in lower
 * case and leaving the options themselves as they are.
 */
#include "front/passed_over.h"

#include <string>

namespace morwenth {

void warnWordsPassedOver(Run& run, bool pov, std::string_view dataKind) {
  const RunOptions& options = run.options;
  const bool lsystem = dataKind == "vol";
  const bool surface = dataKind == "ray" || dataKind == "raw";
  constexpr std::string_view kNoDataTriangles = "an L-system has no data-file triangles";
  if (options.mesh) {
    if (lsystem) addPassedOverWord(run.warnings, "-mesh", kNoDataTriangles);
    // The glTF case comes first and the else keeps it to one -mesh warning: "gltf -mesh" on a raw
    // file is told about glTF, not about ViVid, though pov is false there too.
    if (surface && options.gltf) addPassedOverWord(run.warnings, "-mesh", "the glTF file holds the triangles anyway");
    else if (surface && !pov) addPassedOverWord(run.warnings, "-mesh", "ViVid is given the triangles as patches");
  }
  if (options.instances && (!options.gltf || !lsystem))
    addPassedOverWord(run.warnings, "-instances", "only an L-system's branches in a glTF file are drawn as instances");
  if (options.compress && !options.gltf)
    addPassedOverWord(run.warnings, "-compress", "only a glTF file is packed; the tracers' files are text");
  if (options.pov37 && options.gltf) addPassedOverWord(run.warnings, "-pov37", "a glTF file is not a POV-Ray scene");
  else if (options.pov37 && !pov) addPassedOverWord(run.warnings, "-pov37", "ViVid files are written as always");
  if (options.blobDetail > 0 && (!options.gltf || !lsystem))
    addPassedOverWord(run.warnings, "-detail", "only the generator's blobs in a glTF file are found on a grid");
  if (options.smooth) {
    if (lsystem) addPassedOverWord(run.warnings, "-smooth", kNoDataTriangles);
    if (dataKind == "ray" && pov && !options.mesh)
      addPassedOverWord(run.warnings, "-smooth", "the height field has no triangles of its own (-mesh writes them)");
  }
}

}  // namespace morwenth
