#include "front/passed_over.h"

#include "run/word_table.h"

namespace morwenth {

namespace {

// The road the dispatch takes for the target and the data kind, as the
// word table's passed-over entries name it.
Road dispatchRoad(const RunOptions& options, Target target, std::string_view dataKind) {
  const bool lsystem = dataKind == "vol";
  const bool polygons = dataKind == "ray";
  const bool surface = polygons || dataKind == "raw";
  switch (target) {
    case Target::gltf:
      return lsystem ? Road::gltfLsystem : surface ? Road::gltfSurface : Road::gltfRefused;
    case Target::pov:
      if (lsystem) return Road::povLsystem;
      if (surface && options.mesh) return Road::povMesh;
      return polygons ? Road::povHeightField : Road::povRefused;
    case Target::vivid:
    case Target::none:
      break;
  }
  return lsystem ? Road::vividLsystem : surface ? Road::vividPatches : Road::vividRefused;
}

}  // namespace

void warnWordsPassedOver(Run& run, Target target, std::string_view dataKind) {
  warnPassedOver(run, dispatchRoad(run.options, target, dataKind));
}

}  // namespace morwenth
