#ifndef MORWENTH_RUN_IDLE_COLOURING_H_
#define MORWENTH_RUN_IDLE_COLOURING_H_

// Each road colours its objects by rules of its own, and a colouring word
// that one road follows another passes over without a sign. A road names
// itself here once its form is known, and each colouring word it takes no
// notice of becomes a warning that says what decides the colours instead.

#include "run/run.h"

namespace morwenth {

// The roads as far as their colours go.
enum class ColourRoad {
  heightField,         // POV-Ray scene of polygon data: the picture colours it
  lsystemUnion,        // the generator's output.inc, for either tracer
  lsystemColourFiles,  // output0.inc to output7.inc
  lsystemObjectFile,   // output.pov
  polygonPatches,      // ViVid patches of polygon data
  trianglePatches,     // ViVid patches of triangle data
  polygonMesh,         // POV-Ray mesh of polygon data: the patch rules, metal as a finish
  triangleMesh,        // POV-Ray mesh of triangle data
};

// A warning for each colouring word of the run (-crc and its kin, -csc and
// pov-csc, -cac, metal) that changes nothing on `road`.
void noteIdleColouring(Run& run, ColourRoad road);

// A warning when the map named colours nothing on the L-system `road`,
// with what would make it count. Only the glTF roads say so: the tracers'
// roads read a map they do not use as they always have.
void noteIdleMap(Run& run, ColourRoad road);

}  // namespace morwenth

#endif  // MORWENTH_RUN_IDLE_COLOURING_H_
