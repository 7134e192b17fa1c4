#include "pov/height_field_scene.h"

#include <filesystem>
#include <string>
#include <vector>

#include "pov/camera_lights.h"
#include "pov/language_version.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/output_names.h"
#include "scene/scene_banner.h"
#include "surface/data_pieces.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

void putScale(TextWriter& out, std::string_view indent, float sizeX, float heightScale, float sizeZ) {
  out.put(indent);
  out.put("scale <");
  out.putPrint(sizeX);
  out.put(',');
  out.putPrint(heightScale);
  out.put(',');
  out.putPrint(sizeZ);
  out.line(">");
}

// A remark when the pictures' directory is on this machine but lacks a
// picture the scene names, which POV-Ray would then fail to find. The
// directory is the configured text up to its last "/" (or "\\"), relative
// to the run's directory; a text without one names the run's directory.
void notePictures(Run& run, const std::string& baseName) {
  namespace fs = std::filesystem;
  const std::string& text = run.heightFieldDir;
  const std::size_t cut = text.find_last_of("/\\");
  const fs::path dir = cut == std::string::npos ? run.dir : run.dir / text.substr(0, cut + 1);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  std::vector<std::string> missing;
  for (const char* kind : {".pot", ".gif"}) {
    const std::string picture = text + baseName + kind;
    if (!fs::exists(run.dir / picture, ec)) missing.push_back(fs::path(picture).filename().string());
  }
  if (missing.empty()) return;
  const std::string where = cut == std::string::npos ? "the run's own directory (morwenth.cfg names no other)"
                                                     : "\"" + text.substr(0, cut + 1) + "\" (from morwenth.cfg)";
  addWarning(run.warnings, missing[0] + (missing.size() > 1 ? " and " + missing[1] : "") + " not found in " + where +
                               "; POV-Ray will not find the height field's " +
                               (missing.size() > 1 ? "pictures" : "picture"));
}

}  // namespace

void writeHeightFieldBlock(TextWriter& out, const Run& run, const ViewerInfo& info, const HeightRange& heights) {
  // The directory text goes in front exactly as stored: no separator is added.
  std::string potFileText = run.heightFieldDir + info.baseName + ".pot";
  std::string gifFileText = run.heightFieldDir + info.baseName + ".gif";
  float heightScale = single((static_cast<double>(heights.heightMax) - heights.heightMin + 1.0) / 2.0);
  float sizeX = single(2.0 * info.extentMax.x);
  float sizeZ = single(2.0 * info.extentMax.y);

  out.line("//****** Import gif/pot file *********");
  out.emptyLine();
  out.line("object {");
  out.put("        height_field { pot \"");
  out.put(potFileText);
  out.line("\"");
  // POV-Ray 3.x takes the water level only right after the file name.
  if (run.options.pov37) out.line("        water_level 0.0");
  putScale(out, "        ", sizeX, heightScale, sizeZ);
  if (!run.options.pov37) out.line("        water_level 0.0");
  out.line("        }");
  out.line("       texture {");
  out.put("       pigment { image_map { gif \"");
  out.put(gifFileText);
  out.line("\" } }");
  out.line("       rotate < 90.0 , 0.0 , 0.0 > ");
  putScale(out, "       ", sizeX, heightScale, sizeZ);
  out.line("//  texture {");
  out.line("//  pigment { color Gray30 }");
  out.line(" finish {");
  out.line("  ambient 0.2");
  out.line("  diffuse 0.8");
  out.line("//  phong 0.15");
  out.line("//  phong_size 100.0");
  out.line("  reflection 0.3");
  out.line("  specular 0.7");
  out.line("  roughness 0.005");
  out.line("     }");
  out.line(" }");
  out.put("   translate <");
  out.putPrint(single(-1.0 * info.extentMax.x));
  out.put(", 0 ,");
  out.putPrint(single(-1.0 * info.extentMax.y));
  out.line(">");
  out.line("   scale <1.0 , 1.0 , 1.0>");
  out.line("}");
}

void convertInfoToPovScene(Run& run) {
  Console& con = run.console;
  noteIdleColouring(run, ColourRoad::heightField);

  // Worked out as soon as line 26 is read, so a zero line10Value ends the run
  // under the info file's failure end before the rest of the file is echoed.
  float directionLength = 0;
  ViewerInfo info = readViewerInfo(run, InfoEcho::standard,
                                   [&](const ViewerInfo& partial) { directionLength = dataFileDirection(partial); });

  refuseOutputsOverInputs(run, {info.baseName + ".pov"}, {{info.dataFileName, kDataFileRole}});
  // From here on every failure names the data file.
  HeightRange heights = scanDataHeights(run, info.dataFileName, TriangleSource::polygonData).heights;
  noteTriangleCount(run, info, heights.triangles);
  notePictures(run, info.baseName);

  std::string sceneFileName = info.baseName + ".pov";
  writeConvertingLines(con, info.dataFileName, sceneFileName, kPovTagColour, povTag(run.options), true);

  TextWriter out = createOutput(run, sceneFileName);
  writeSceneBanner(out, run, BannerVariant::pov, sceneFileName, info.dataFileName);
  if (run.options.pov37) writeLanguageVersion(out);
  out.line("# include \"colors.inc\"");
  out.line("# include \"textures.inc\"");
  writeCameraBlock(out, info, directionLength);
  out.emptyLine();
  out.emptyLine();
  out.emptyLine();
  writeHeightFieldBlock(out, run, info, heights);
  out.emptyLine();
  out.emptyLine();
  writeLightLines(out, info.fromPoint, ",");
  out.complete();

  // Said only once the scene is in place, so a failed run never claims it.
  con.holdLine("Done!");
}

}  // namespace morwenth
