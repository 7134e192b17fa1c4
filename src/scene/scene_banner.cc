/*
 * Puts one block comment together line by line, from the names passed in and the run's date, time
 * and options. The variant is looked at twice, for the title line and then for the tracer's
 * wording; what follows is common to all variants.
 */
#include "scene/scene_banner.h"

#include <string>

#include "base/version.h"

namespace morwenth {

void writeSceneBanner(TextWriter& out, const Run& run, BannerVariant variant, std::string_view sceneFileName,
                      std::string_view dataFileName, bool withMapLine) {
  out.line("/*");
  switch (variant) {
    case BannerVariant::pov:
    case BannerVariant::povMesh:
      out.put("                   __");
      out.put(sceneFileName);
      out.line("__ ");
      break;
    // This title is fixed text: sceneFileName goes unused for this variant.
    case BannerVariant::povInclude:
      out.line("                   __nodewick__ ");
      break;
    case BannerVariant::vivid:
      out.put("                  __");
      out.put(sceneFileName);
      out.line("__ ");
      break;
  }
  if (variant == BannerVariant::vivid) {
    out.line("                (written for ViVid)");
    out.emptyLine();
    out.put("       This ViVid file was made by MORWENTH v");
    out.line(kVersion);
    out.line("       Lviewer-info.txt to scene file converter.");
  } else {
    // The mesh scene says v3.7 whatever the options hold; the other two POV variants say it only
    // with pov37 set, so a height field without it reads v2.0.
    out.line(variant == BannerVariant::povMesh || run.options.pov37 ? "                (written for POV v3.7)"
                                                                    : "                (written for POV v2.0)");
    out.emptyLine();
    out.put("        This POV file was made by MORWENTH v");
    out.line(kVersion);
    out.line("     Lviewer-info.txt to POV-scene file converter.");
  }
  out.line("        Written by the MorWenth developers.");
  out.line("        Report problems as the MorWenth README says.");
  out.put("        MorWenth converter version ");
  out.put(kVersion);
  out.line(", 2026.");
  out.emptyLine();
  out.put("(        created on: ");
  // Taken from the run record, not a clock, so banners written from one unchanged record carry the
  // same stamp.
  out.put(run.runDate);
  out.put(", ");
  out.put(run.runTime);
  out.line(")");
  out.put("(        with      : ");
  out.put(dataFileName);
  out.line(")");
  if (withMapLine && !run.options.mapFileName.empty()) {
    out.put("(        with      : ");
    out.put(run.options.mapFileName);
    out.line(")");
  }
  out.line("*/");
  out.emptyLine();
  out.emptyLine();
}

}  // namespace morwenth
