/*
 * Keeps what the command-line words mean as data, one row to a text, and answers questions from
 * those rows. A row points at the members of RunOptions that its word fills, or gives a target or
 * a result, and may carry help text and the reasons why some roads pass it over. wordRows hands
 * the rows out, and wordGiven reads the options back through a row's member pointers. usedOn and
 * warnPassedOver both work from the passedOver lists, so a changed list alters the answer of the
 * one and the warnings of the other.
 */
#include "run/word_table.h"

#include <algorithm>
#include <vector>

namespace morwenth {

namespace {

// Roads is a set of bits: sets are joined with | and a road is looked up with &.
constexpr Roads kLsystemRoads = roadsOf({Road::povLsystem, Road::vividLsystem, Road::gltfLsystem});
// The refused road is in the set too, so a word without effect can still be warned of there.
// usedOn leaves it out, as it converts nothing.
constexpr Roads kPovRoads = roadsOf({Road::povLsystem, Road::povHeightField, Road::povMesh, Road::povRefused});
constexpr Roads kVividRoads = roadsOf({Road::vividLsystem, Road::vividPatches, Road::vividRefused});
// gltfLines and gltfBlobs are not in this set. A reason listed under it is found when
// warnPassedOver is asked about gltfLsystem, and not again when it is asked about either of those
// two.
constexpr Roads kGltfRoads = roadsOf({Road::gltfLsystem, Road::gltfSurface, Road::gltfRefused});
// Every road at the dispatch but the generator's glTF road, which looks at
// its files before it knows.
constexpr Roads kAllButGltfLsystem = kPovRoads | kVividRoads | roadsOf({Road::gltfSurface, Road::gltfRefused});
// Shared by -mesh and -smooth, which the L-system roads pass over for the same reason.
constexpr std::string_view kNoDataTriangles = "an L-system has no data-file triangles";

// The designated initialisers must follow the order in which WordRow declares its fields, so a new
// row has to keep the order seen here. Several rows may fill one member: -crc, vivid-crc and
// pov-crc all set radialColouring and radialWord. One text may also stand in two rows, as "vivid"
// does with different ways of matching. The place of a row does not decide when its warning comes,
// which is the work of warningOrder: -mesh has 1 and is warned of before -pov37, which stands
// above it with 4.
constexpr WordRow kWordRows[] = {
    {.text = "-h", .ends = WordsResult::help, .group = HelpGroup::screen},
    {.text = "--help", .ends = WordsResult::help, .group = HelpGroup::information, .help = "this help (as -h)"},
    {.text = "vivid", .target = Target::vivid, .ask = TargetAsk::names, .group = HelpGroup::screen},
    {.text = ".map", .match = Match::contains, .name = &RunOptions::mapFileName, .typed = &RunOptions::mapPath},
    {.text = "-crc",
     .flag = &RunOptions::radialColouring,
     .firstWord = &RunOptions::radialWord,
     .group = HelpGroup::screen},
    {.text = "-csc",
     .flag = &RunOptions::squareColouring,
     .firstWord = &RunOptions::squareWord,
     .group = HelpGroup::screen},
    {.text = "-cac",
     .flag = &RunOptions::cacColouring,
     .firstWord = &RunOptions::cacWord,
     .group = HelpGroup::colouring,
     .help = "ViVid triangle data: by the sum of the distances along the axes"},
    {.text = "-v", .ends = WordsResult::version, .group = HelpGroup::screen},
    {.text = "--version", .ends = WordsResult::version, .group = HelpGroup::information, .help = "the version (as -v)"},
    {.text = "vivid-crc",
     .flag = &RunOptions::radialColouring,
     .firstWord = &RunOptions::radialWord,
     .target = Target::vivid,
     .ask = TargetAsk::colours,
     .group = HelpGroup::colouring,
     .help = "radial colouring, as -crc; ViVid with a map"},
    {.text = "vivid-crcr",
     .flag = &RunOptions::radialColouring,
     .firstWord = &RunOptions::radialWord,
     .target = Target::vivid,
     .ask = TargetAsk::colours,
     .group = HelpGroup::colouring,
     .help = "radial colouring, L-system colours reversed; ViVid with a map"},
    {.text = "pov-crc",
     .flag = &RunOptions::radialColouring,
     .firstWord = &RunOptions::radialWord,
     .target = Target::pov,
     .ask = TargetAsk::implies,
     .group = HelpGroup::targets,
     .help = "POV-Ray scene, radial colouring"},
    {.text = "pov-crcr",
     .flag = &RunOptions::radialColouring,
     .firstWord = &RunOptions::radialWord,
     .target = Target::pov,
     .ask = TargetAsk::implies,
     .group = HelpGroup::targets,
     .help = "POV-Ray scene, radial colouring reversed"},
    {.text = "pov-csc",
     .flag = &RunOptions::squareColouring,
     .firstWord = &RunOptions::squareWord,
     .target = Target::pov,
     .ask = TargetAsk::implies,
     .group = HelpGroup::targets,
     .help = "POV-Ray scene, square colouring"},
    {.text = "pov",
     .ends = WordsResult::refusedPov,
     .group = HelpGroup::targets,
     .help = "refused: say 2 (or pov-crc, pov-crcr, pov-csc)"},
    {.text = "2", .target = Target::pov, .ask = TargetAsk::names, .group = HelpGroup::screen},
    {.text = "-pov37",
     .flag = &RunOptions::pov37,
     .group = HelpGroup::shapes,
     .help = "POV-Ray files that POV-Ray 3.7 reads without switches",
     .warningOrder = 4,
     .passedOver = {{kGltfRoads, "a glTF file is not a POV-Ray scene"},
                    {kVividRoads, "ViVid files are written as always"}}},
    {.text = "-mesh",
     .flag = &RunOptions::mesh,
     .group = HelpGroup::shapes,
     .help = "POV-Ray: the data file's triangles as one mesh",
     .warningOrder = 1,
     .passedOver = {{kLsystemRoads, kNoDataTriangles},
                    {roadsOf({Road::gltfSurface}), "the glTF file holds the triangles anyway"},
                    {roadsOf({Road::vividPatches}), "ViVid is given the triangles as patches"}}},
    {.text = "-smooth",
     .flag = &RunOptions::smooth,
     .group = HelpGroup::shapes,
     .help = "data-file triangles smoothly shaded (mesh, ViVid patches, glTF)",
     .warningOrder = 6,
     .passedOver = {{kLsystemRoads, kNoDataTriangles},
                    {roadsOf({Road::povHeightField}),
                     "the height field has no triangles of its own (-mesh writes them)"}}},
    {.text = "gltf",
     .target = Target::gltf,
     .ask = TargetAsk::names,
     .group = HelpGroup::targets,
     .help = "a glTF 2.0 file (base.glb) for Blender, three.js and the like"},
    {.text = "-instances",
     .flag = &RunOptions::instances,
     .group = HelpGroup::shapes,
     .help = "glTF: an L-system's branches as instances of one cylinder",
     .warningOrder = 2,
     .passedOver = {{kAllButGltfLsystem, "only an L-system's branches in a glTF file are drawn as instances"},
                    {roadsOf({Road::gltfBlobs}), "the generator's blobs are surfaces, with no branches to repeat"}}},
    {.text = "-compress",
     .flag = &RunOptions::compress,
     .group = HelpGroup::shapes,
     .help = "glTF: a small file (meshopt), for three.js, not for Blender",
     .warningOrder = 3,
     .passedOver = {{kPovRoads | kVividRoads, "only a glTF file is packed; the tracers' files are text"}}},
    {.text = "-html",
     .flag = &RunOptions::html,
     .group = HelpGroup::shapes,
     .help = "glTF: base.html beside base.glb, the scene in a browser, offline",
     .warningOrder = 7,
     .passedOver = {{kPovRoads | kVividRoads, "only a glTF file is shown in a page; the tracers' files are text"}}},
    {.text = "-detail",
     .count = &RunOptions::blobDetail,
     .group = HelpGroup::shapes,
     .help = "-detail N: glTF blobs found with N grid cells per radius",
     .warningOrder = 5,
     .passedOver = {{kAllButGltfLsystem, "only the generator's blobs in a glTF file are found on a grid"},
                    {roadsOf({Road::gltfLines}),
                     "only the generator's blobs (output0.inc to output7.inc) are found on a grid"}}},
    {.text = "-c",
     .directory = &RunOptions::directory,
     .ofTheRun = true,
     .group = HelpGroup::running,
     .help = "-C DIR (or -c): read and write in DIR, as if started there"},
    {.text = "-q",
     .flag = &RunOptions::quiet,
     .ofTheRun = true,
     .group = HelpGroup::running,
     .help = "quiet: only warnings and errors (on standard error)"},
    // Texts the roads look for inside the words.
    {.text = "-crcr",
     .match = Match::contains,
     .flag = &RunOptions::reversedColours,
     .group = HelpGroup::colouring,
     .help = "anywhere: the L-system's radial colours from the map's end"},
    {.text = "metal",
     .match = Match::containsInWord,
     .flag = &RunOptions::metal,
     .firstWord = &RunOptions::metalWord,
     .group = HelpGroup::colouring,
     .help = "not in a file name: metal (mesh, glTF; ViVid triangles, no map)"},
    {.text = "vivid", .match = Match::containsWithMap, .target = Target::vivid, .ask = TargetAsk::found},
    {.text = "pov", .match = Match::containsWithMap, .target = Target::pov, .ask = TargetAsk::found},
};

}  // namespace

// The rows are constants that last as long as the program, so the span and pointers to its rows
// stay valid.
std::span<const WordRow> wordRows() { return kWordRows; }

// Tells from the options, not from the words typed, whether a row's word took effect. Rows that
// share a member cannot be told apart: after -crc, the row of pov-crc reads as given too. A row
// that has just a target or an ending result, such as "gltf" or "-h", gives false even when its
// word was typed.
bool wordGiven(const WordRow& row, const RunOptions& options) {
  if (row.flag != nullptr) return options.*row.flag;
  // 0 stands for the default, so a count of 0 reads as not given.
  if (row.count != nullptr) return options.*row.count > 0;
  if (row.name != nullptr) return !(options.*row.name).empty();
  if (row.directory != nullptr) return !(options.*row.directory).empty();
  return false;
}

// True when at least one converting road of the target does not pass the word over. For -smooth
// and pov, the L-system and height-field roads drop out and povMesh is left, so the answer is
// true. For -mesh and vivid, both vividLsystem and vividPatches drop out, so it is false.
bool usedOn(const WordRow& row, Target target) {
  Roads passed = 0;
  for (const PassedOver& entry : row.passedOver) passed |= entry.roads;
  // The generator's glTF road passes over what either of its files does.
  if ((passed & static_cast<Roads>(Road::gltfLsystem)) != 0) passed |= roadsOf({Road::gltfLines, Road::gltfBlobs});
  // The roads of the target that can end in a file; the refused ones would make a word look used
  // where nothing is written.
  Roads converting = 0;
  switch (target) {
    case Target::pov:
      converting = roadsOf({Road::povLsystem, Road::povHeightField, Road::povMesh});
      break;
    case Target::vivid:
      converting = roadsOf({Road::vividLsystem, Road::vividPatches});
      break;
    case Target::gltf:
      // gltfLsystem is given here as the two roads it can turn into, so that a word used on just
      // one of them still counts: -instances is passed over by gltfSurface and gltfBlobs but keeps
      // gltfLines.
      converting = roadsOf({Road::gltfSurface, Road::gltfLines, Road::gltfBlobs});
      break;
    case Target::none:
      // Without a target there is no set of roads to hold the word against, so it is not ruled
      // out.
      return true;
  }
  return (converting & ~passed) != 0;
}

// Adds at most one warning a word for the road given, in the order of warningOrder and not in that
// of the command line. With -smooth and -mesh on povLsystem, -mesh (1) is warned of before -smooth
// (6), both with the text of kNoDataTriangles.
void warnPassedOver(Run& run, Road road) {
  std::vector<const WordRow*> rows;
  for (const WordRow& row : kWordRows) {
    // A row without a warningOrder above 0 is left out here, so a passedOver list needs one to be
    // heard of.
    if (row.warningOrder > 0) rows.push_back(&row);
  }
  // Stable, so rows given the same number would keep their order in the table.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const WordRow* a, const WordRow* b) { return a->warningOrder < b->warningOrder; });
  for (const WordRow* row : rows) {
    if (!wordGiven(*row, run.options)) continue;
    for (const PassedOver& passed : row->passedOver) {
      // A set may hold many roads; one shared bit is enough for its reason to apply.
      if ((passed.roads & static_cast<Roads>(road)) == 0) continue;
      addPassedOverWord(run.warnings, row->text, passed.reason);
      // The first matching entry gives the reason, so where two sets overlap their order in the
      // row matters.
      break;
    }
  }
}

}  // namespace morwenth
