/*
 * Tries the generator's files in a fixed order, the first that opens deciding the kind, and lists
 * the names the roads may read.
 */
#include "lsystem/generator_file.h"

#include <string>

#include "blob/blob_component.h"
#include "text/number_text.h"

namespace morwenth {

GeneratorObjects findGeneratorObjects(Run& run, TextReader& source) {
  if (tryOpenInput(run, source, "output.inc")) return {LsystemInputKind::singleInclude};
  if (tryOpenInput(run, source, colourFileName(0))) return {LsystemInputKind::colourIncludes};
  if (!tryOpenInput(run, source, "output.pov"))
    fault("no generator output: output.inc, output0.inc and output.pov not found");
  // Asked before any line is read: an empty file is still reported as object text, with its flag
  // set, and skips the first-line test.
  const bool empty = source.atEnd();
  if (!empty && leftPart(source.readLine(), 9) == "component") {
    run.console.errorLine("Wrong output.pov format found, use -Bc or -bc instead of -b with Lparser");
    endRun(kExitFailure);
  }
  source = openInput(run, "output.pov");  // from its first line again
  return {LsystemInputKind::povObjectFile, empty};
}

std::vector<RoadInput> generatorInputs() {
  std::vector<RoadInput> files = {{"output.inc", kGeneratorFileRole}, {"output.pov", kGeneratorFileRole}};
  // The search looks only for colour 0's file, but here each colour's name is listed.
  for (int colour = 0; colour < kBlobColours; ++colour) files.push_back({colourFileName(colour), kGeneratorFileRole});
  return files;
}

}  // namespace morwenth
