#include "run/idle_colouring.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "run/word_table.h"

namespace morwenth {

namespace {

// Which of the colouring words a road takes no notice of, and why: the
// road's rules decide, since they weigh the colourings against each other
// and the map.
struct IdleWords {
  bool radial = false, square = false, cac = false, metal = false;
  std::string reason;       // for the three map colourings
  std::string metalReason;  // for metal

  // The colouring a word table row sets, by its field.
  bool idle(const WordRow& row) const {
    if (row.flag == &RunOptions::radialColouring) return radial;
    if (row.flag == &RunOptions::squareColouring) return square;
    if (row.flag == &RunOptions::cacColouring) return cac;
    return row.flag == &RunOptions::metal && metal;
  }
  const std::string& reasonFor(const WordRow& row) const {
    return row.flag == &RunOptions::metal ? metalReason : reason;
  }
};

// The rules that pick a patch's map entry, in the words of the warnings. The
// rules run in a fixed order, a later one replacing what an earlier gave.
std::string patchDecider(const RunOptions& o, bool triangleData, std::string_view piece) {
  std::string rules;
  // -cac is named just beside a radial or square word, since alone it changes nothing; when both
  // of those are given, radial is the one named.
  if (triangleData && o.cacColouring && (o.radialColouring || o.squareColouring))
    rules = o.radialColouring ? "-cac and radial rules pick" : "-cac rule picks";
  else if (o.radialColouring)
    rules = "radial rule picks";
  else if (o.squareColouring)
    rules = "square rule picks";
  else
    rules = "height rule picks";
  return "the " + rules + " each " + std::string(piece) + "'s colour from " + o.mapFileName;
}

IdleWords idleWordsOn(const RunOptions& o, ColourRoad road) {
  IdleWords idle;
  const bool withMap = !o.mapFileName.empty();
  switch (road) {
    case ColourRoad::heightField:
      idle = {true, true, true, true, "the height field takes its colours from its .gif picture", {}};
      idle.metalReason = idle.reason;
      break;
    case ColourRoad::lsystemUnion:
      idle = {false,
              true,
              true,
              true,
              o.radialColouring ? "each object takes the map colour of its distance from the centre"
                                : "the generator's own colours (col_0 to col_15) colour the objects",
              {}};
      idle.metalReason = idle.reason;
      break;
    case ColourRoad::lsystemColourFiles:
      idle = {true, true, true, true, "each output?.inc file gives its objects a colour of its own", {}};
      idle.metalReason = idle.reason;
      break;
    case ColourRoad::lsystemObjectFile:
      idle = {true, true, true, true, "the objects of output.pov keep the colours written there", {}};
      idle.metalReason = idle.reason;
      break;
    case ColourRoad::polygonPatches:
    case ColourRoad::trianglePatches:
    case ColourRoad::polygonMesh:
    case ColourRoad::triangleMesh: {
      const bool triangleData = road == ColourRoad::trianglePatches || road == ColourRoad::triangleMesh;
      const bool mesh = road == ColourRoad::polygonMesh || road == ColourRoad::triangleMesh;
      const std::string_view piece = mesh ? "triangle" : "patch";
      if (!withMap) {
        idle = {true,
                true,
                true,
                !triangleData,
                "without a colour map every " + std::string(piece) + " is " +
                    (triangleData && o.metal && !mesh ? "metal" : "plum"),
                {}};
      } else {
        idle.radial = false;
        idle.square = o.radialColouring || (triangleData && o.cacColouring);
        idle.cac = !triangleData || (!o.radialColouring && !o.squareColouring);
        idle.metal = true;
        idle.reason = patchDecider(o, triangleData, piece);
      }
      if (!triangleData)
        idle.metalReason = "the metal surface is made for triangle data only";
      else if (withMap)
        idle.metalReason = "with a colour map every patch takes its own surface from " + o.mapFileName;
      if (!triangleData && withMap && o.cacColouring) idle.reason = "-cac is a rule of triangle data; " + idle.reason;
      if (mesh) idle.metal = false;  // the mesh's finish is metal, map or no map
      break;
    }
  }
  return idle;
}

void warnIdle(Run& run, bool idle, const std::string& word, const std::string& reason) {
  // An empty word gives no warning, so the marks may also cover words the run does not have.
  if (idle && !word.empty()) addWarning(run.warnings, "the word \"" + word + "\" has no effect here: " + reason);
}

}  // namespace

void noteIdleColouring(Run& run, ColourRoad road) {
  const RunOptions& o = run.options;
  const IdleWords idle = idleWordsOn(o, road);
  // Each colouring once, in the order of its first row, named by the first
  // word that set it.
  std::vector<bool RunOptions::*> told;
  for (const WordRow& row : wordRows()) {
    if (row.firstWord == nullptr || std::find(told.begin(), told.end(), row.flag) != told.end()) continue;
    told.push_back(row.flag);
    warnIdle(run, idle.idle(row), o.*row.firstWord, idle.reasonFor(row));
  }
}

void noteIdleMap(Run& run, ColourRoad road) {
  const RunOptions& o = run.options;
  if (o.mapFileName.empty() || (road == ColourRoad::lsystemUnion && o.radialColouring)) return;
  // The union's radial case has already returned, so its reason here is the generator's own
  // colours, which the -crc hint then completes.
  std::string reason = idleWordsOn(o, road).reason;
  if (road == ColourRoad::lsystemUnion) reason += "; add -crc to colour them from the map";
  warnIdle(run, true, o.mapFileName, reason);
}

}  // namespace morwenth
