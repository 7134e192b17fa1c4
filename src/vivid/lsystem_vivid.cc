/*
 * Converts the generator's output.inc into two ViVid files: a scene with studio, lights and
 * finishes, and an object file that the scene includes. convertLsystemToVivid reads the optional
 * colour map and the view first, then checks the names and the generator file, and only then
 * writes. The view supplies both output names and the extent for the object lines, and the radial
 * colouring option decides in both files where colours come from.
 */
#include "vivid/lsystem_vivid.h"

#include <filesystem>
#include <optional>
#include <string>

#include "blob/blob_component.h"
#include "lsystem/generator_file.h"
#include "lsystem/line_context.h"
#include "lsystem/object_pass.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/output_names.h"
#include "scene/scene_banner.h"
#include "text/progress.h"
#include "viewer/colour_map.h"
#include "vivid/lsystem_lines.h"
#include "vivid/map_surfaces.h"
#include "vivid/vivid_scene.h"
#include "vivid/vivid_view.h"

namespace morwenth {

namespace {

constexpr char kGeneratorFile[] = "output.inc";

void writeScene(Run& run, const VividView& view) {
  TextWriter out = createOutput(run, view.sceneFileName);
  writeSceneBanner(out, run, BannerVariant::vivid, view.sceneFileName, view.info.dataFileName);
  writeVividStudio(out, view, ".05 .05 .05");
  // Under radial colouring every object carries its colour from the map.
  if (!run.options.radialColouring) writeVividColourDefinitions(out);
  out.emptyLine();
  out.emptyLine();
  // These names have to be defined ahead of the include below, so that they are known when the
  // object file's surfaces are read.
  out.line("#define t_base ambient  .1 .1 .1  specular .1 .1 .1  shine 30 .4 .4 .4");
  out.line("#define l_leaf ambient  .1 .1 .1  specular .1 .1 .1  shine 30 .5 .5 .5");
  out.line("#define t_leaf ambient  .1 .1 .1  specular .1 .1 .1  shine 30 .4 .4 .4");
  writeVividLights(out, view.info.fromPoint, ".9 .9 .9", "         type point");
  out.emptyLine();
  out.emptyLine();
  out.put("#include ");
  out.line(view.objectFileName);
  out.emptyLine();
  out.complete();
}

void writeObjects(Run& run, const VividView& view, const MapTexts* diffuseTexts) {
  TextWriter out = createOutput(run, view.objectFileName);
  run.setReading(kGeneratorFile);
  TextReader in = openInput(run, kGeneratorFile);
  // diffuseTexts is borrowed from the caller and has to outlive the pass; it is null without
  // radial colouring, when the objects name their colours instead.
  LineContext context{run.options, view.info.extentMin, view.info.extentMax, diffuseTexts};
  ObjectLines tally;
  {
    // The block destroys the sink and the progress display before the tally is settled and the
    // output completed.
    PassProgress progress(run.console, in);
    VividObjectText sink(out);
    tally = passObjects({ObjectForm::includeFile, run.workers}, context, in, sink);
  }
  settleObjectLines(run, kGeneratorFile, tally, "left out of " + view.objectFileName);
  out.complete();
}

// ViVid takes the generator's one-object-a-line file only; when the
// generator left another form, the cause says which roads take that one.
void checkGeneratorFileThere(Run& run) {
  // A file that exists but did not open goes to openInput, so the fault gives the real reason
  // instead of "not found". The error_code form of exists does not throw; a failed look-up counts
  // as absent. The numbered colour files are looked for before output.pov, so only they are named
  // when both are there.
  TextReader probe;
  if (tryOpenInput(run, probe, kGeneratorFile)) return;
  std::error_code error;
  if (std::filesystem::exists(findInput(run, kGeneratorFile), error)) openInput(run, kGeneratorFile);  // its own cause
  std::string other;
  if (std::filesystem::exists(findInput(run, colourFileName(0)), error))
    other = colourFileName(0) + " to output7.inc, found here, are";
  else if (std::filesystem::exists(findInput(run, "output.pov"), error))
    other = "output.pov, found here, is";
  if (other.empty()) faultAt(kGeneratorFile, 0, "not found");
  faultAt(kGeneratorFile, 0, "not found; ViVid takes only output.inc (" + other + " for 2 or gltf)");
}

}  // namespace

void convertLsystemToVivid(Run& run) {
  noteIdleColouring(run, ColourRoad::lsystemUnion);
  std::optional<MapSurfaces> colours;
  if (run.options.radialColouring) colours = mapSurfaces(readColourMap(run));
  VividView view = readVividView(run);
  // Has to come before writeScene and writeObjects, since creating an output under an input's name
  // could destroy that input.
  refuseOutputsOverInputs(run, {view.sceneFileName, view.objectFileName}, {{kGeneratorFile, kGeneratorFileRole}});
  // Checked before anything is announced or created, so a missing generator file leaves no scene
  // without objects.
  checkGeneratorFileThere(run);
  writeConvertingLines(run.console, view.info.dataFileName, view.sceneFileName + " + " + view.objectFileName,
                       kVividTagColour, "(for ViVid)", true);
  writeScene(run, view);
  // colours is filled exactly when radial colouring is on, and it lives until this function
  // returns, so the pointer stays valid for the whole pass.
  writeObjects(run, view, colours ? &colours->diffuse : nullptr);
  run.console.holdLine("Done!");
}

}  // namespace morwenth
