/*
 * Writes the whole scene file from top to bottom, each call on the writer adding to what stands
 * before it. Banner, studio and lights come first, then the surfaces, a transform that changes
 * nothing and the include of the object file. The map, the kind of data and the metal option
 * decide which surface texts are written.
 */
#include "vivid/patch_scene.h"

#include <initializer_list>
#include <string_view>

#include "scene/scene_banner.h"
#include "text/text_file.h"
#include "vivid/vivid_scene.h"

namespace morwenth {

namespace {

void lines(TextWriter& out, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) out.line(text);
}

void writePlumSurface(TextWriter& out) {
  lines(out, {"surface {", "         diff plum", "         specular .1 .1 .1", "         ambient  .1 .1 .1",
              "         shine 30 .5 .5 .5", "}"});
}

void writeMetalSurface(TextWriter& out) {
  lines(out, {" surface {", "           bump {", "                  turbulence {",
              "                              scale 0.25 0.25 .025", "                              amp .5",
              "                              terms 5", "                              }", "                  }",
              "           diff red  // steel_blue", "           spec .4 .4 .4", "           shine 10 gold", "}"});
}

}  // namespace

void writePatchScene(Run& run, const VividView& view, TriangleSource source) {
  const bool withMap = !run.options.mapFileName.empty();
  TextWriter out = createOutput(run, view.sceneFileName);
  writeSceneBanner(out, run, BannerVariant::vivid, view.sceneFileName, view.info.dataFileName, true);
  writeVividStudio(out, view, "0 0 0");
  // The map's surface texts use f_base, so the name has to be defined ahead of the include line
  // below, which brings in the patches.
  if (withMap) out.line("#define f_base  specular .1 .1 .1  ambient .1 .1 .1  shine 300 .5 .5 .5 // bij ZiV:(....)");
  writeVividLights(out, view.info.fromPoint, ".6 .6 .6", "        type point");
  if (source == TriangleSource::polygonData) {
    lines(out, {"", ""});
    if (!withMap) writePlumSurface(out);
  } else {
    if (!withMap) writePlumSurface(out);
    out.emptyLine();
    // Follows the plum surface, or stands alone when there is a map; polygon data does not reach
    // it.
    if (run.options.metal) writeMetalSurface(out);
  }
  lines(out, {"", "", "transform {", "           scale      1  1  1", "           rotate     0  0  0",
              "           translate  0  0  0", "}", ""});
  out.put("#include ");
  out.line(view.objectFileName);
  out.emptyLine();
  out.put("//End of ");
  out.line(view.sceneFileName);
  out.emptyLine();
  out.complete();
}

}  // namespace morwenth
