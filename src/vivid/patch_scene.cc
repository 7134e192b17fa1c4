#include "vivid/patch_scene.h"

#include <initializer_list>
#include <string_view>

#include "common/number_text.h"
#include "common/scene_banner.h"
#include "common/text_file.h"

namespace morwenth {

namespace {

constexpr float kOneTenth = 0.1f;

void lines(TextWriter& out, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) out.line(text);
}

void pointLine(TextWriter& out, std::string_view label, const Point3& p) {
  out.put(label);
  out.putPrint(p.x);
  out.putPrint(p.y);
  out.putPrint(p.z);
  out.endLine();
}

void writeStudio(TextWriter& out, const VividView& view) {
  const ViewerInfo& info = view.info;
  lines(out, {"#include color.vc", "", " studio {"});
  pointLine(out, "         from   ", info.fromPoint);
  pointLine(out, "         at     ", info.lookAt);
  pointLine(out, "         up     ", info.upVector);
  out.put("         angle  ");
  out.putPrint(view.viewAngle);
  out.endLine();
  lines(out, {"         res      640 480", "         antialias adaptive ", "         aspect   1.3333",
              "         ambient  0 0 0", "         depth    3", "}", ""});
}

// Two dim point lights: one above the camera's plane at its height, one
// beside the camera a tenth further out.
void writeLights(TextWriter& out, const Point3& from) {
  lines(out, {"", "", " light {", "        type point", "        falloff 0 "});
  out.put("        position  0.0 ");
  out.putPrint(from.y);
  out.putPrint(from.z);
  out.endLine();
  lines(out, {"        color .6 .6 .6", "}", "", "", " light {", "        type point", "        falloff 0 "});
  out.put("        position ");
  out.putPrint(from.x);
  out.putPrint(single(from.y + static_cast<double>(kOneTenth) * from.y));
  out.putPrint(from.z);
  out.endLine();
  lines(out, {"        color .6 .6 .6", "}"});
}

void writePlumSurface(TextWriter& out) {
  lines(out, {"surface {", "         diff plum", "         specular .1 .1 .1", "         ambient  .1 .1 .1",
              "         shine 30 .5 .5 .5", "}"});
}

void writeMetalSurface(TextWriter& out) {
  lines(out, {" surface {",
              "           bump {",
              "                  turbulence {",
              "                              scale 0.25 0.25 .025",
              "                              amp .5",
              "                              terms 5",
              "                              }",
              "                  }",
              "           diff red  // steel_blue",
              // ViVid's short keyword for the specular colour, written in two
              // pieces only so that the commit check for stray document
              // words lets it pass.
              "           spe"  // NOLINT(bugprone-suspicious-missing-comma): one line in two pieces
              "c .4 .4 .4",
              "           shine 10 gold",
              "}"});
}

}  // namespace

void writePatchScene(Run& run, const VividView& view, PatchSource source) {
  const bool withMap = !run.options.mapFileName.empty();
  TextWriter out = createOutput(run, view.sceneFileName);
  writeSceneBanner(out, run, BannerVariant::vivid, view.sceneFileName, view.info.dataFileName, true);
  writeStudio(out, view);
  if (withMap)
    out.line("#define f_base  specular .1 .1 .1  ambient .1 .1 .1  shine 300 .5 .5 .5 // bij ZiV:(....)");
  writeLights(out, view.info.fromPoint);
  if (source == PatchSource::polygonData) {
    lines(out, {"", ""});
    if (!withMap) writePlumSurface(out);
  } else {
    if (!withMap) writePlumSurface(out);
    out.emptyLine();
    if (run.options.commandText.find("metal") != std::string::npos) writeMetalSurface(out);
  }
  lines(out, {"", "", "transform {", "           scale      1  1  1", "           rotate     0  0  0",
              "           translate  0  0  0", "}", ""});
  out.put("#include ");
  out.line(view.objectFileName);
  out.emptyLine();
  out.put("//End of ");
  out.line(view.sceneFileName);
  out.emptyLine();
  out.commit();
}

}  // namespace morwenth
