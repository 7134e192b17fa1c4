#include "pov/lsystem_pov.h"

#include <optional>
#include <string>
#include <string_view>

#include "lsystem/generator_file.h"
#include "pov/language_version.h"
#include "pov/lsystem_writer.h"
#include "pov/map_pigments.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/output_names.h"
#include "text/number_text.h"
#include "text/progress.h"
#include "viewer/colour_map.h"
#include "viewer/viewer_info.h"

namespace morwenth {

namespace {

// What every form has found by the time its output starts.
struct LsystemInput {
  const ViewerInfo& info;
  float direction;
  const MapTexts* pigments;  // null: no map named
};

// Shown once the generator's form is known, before any output file exists.
// The readings before leave colour 14 set, which the found-line keeps.
void showStartMessages(Run& run, std::string_view foundLine, const ViewerInfo& info) {
  Console& con = run.console;
  con.line(foundLine);
  writeConvertingLines(con, info.dataFileName, kLsystemSceneName, kPovTagColour, povTag(run.options), true);
}

void writeWatchedBlob(Run& run, int colour, TextReader& source, TextWriter& out) {
  run.setReading(source.name());
  PassProgress progress(run.console, source);
  writeColourBlob(run, colour, source, out);
}

void convertSingleInclude(Run& run, const LsystemInput& input, TextReader& source) {
  noteIdleColouring(run, ColourRoad::lsystemUnion);
  showStartMessages(run, "found output.inc", input.info);
  writeLsystemScene(run, input.info, input.direction, LsystemInputKind::singleInclude);
  TextWriter out = beginLsystemUnion(run);
  LineContext context{run.options, input.info.extentMin, input.info.extentMax, input.pigments};
  ObjectLines tally;
  {
    run.setReading(source.name());
    PassProgress progress(run.console, source);
    tally = writeSingleIncludeUnion(context, source, out, run.workers);
  }
  settleObjectLines(run, "output.inc", tally, std::string("left out of ") + kLsystemIncludeName);
  out.complete();
  run.console.holdLine("Done!");
}

// output0.inc is open. The other colour files may each be missing: their
// colours are then left out and named at the end; without output7.inc the
// run warns that the picture may be incomplete.
void convertColourIncludes(Run& run, const LsystemInput& input, TextReader& source) {
  Console& con = run.console;
  noteIdleColouring(run, ColourRoad::lsystemColourFiles);
  showStartMessages(run, "found multiple .inc output files", input.info);
  writeLsystemScene(run, input.info, input.direction, LsystemInputKind::colourIncludes);
  TextWriter out = beginLsystemUnion(run);
  writeWatchedBlob(run, 0, source, out);
  std::string missingList;
  bool lastMissing = false;
  for (int colour = 1; colour < kBlobColours; ++colour) {
    if (tryOpenInput(run, source, colourFileName(colour))) {
      writeWatchedBlob(run, colour, source, out);
      continue;
    }
    missingList += "(" + std::to_string(colour) + ")";
    lastMissing = colour == kBlobColours - 1;
    if (lastMissing) closeUnionWithoutLastColour(out);
  }
  out.complete();
  if (!missingList.empty()) con.line("Missing the file(s): output" + missingList + ".inc");
  con.holdLine(lastMissing ? "Done!...(could be a bad job this time....)" : "Done!");
}

// Neither output.inc nor output0.inc: output.pov, open at its first line,
// holds object text, which is copied as it stands.
void convertObjectFile(Run& run, const LsystemInput& input, TextReader& source) {
  Console& con = run.console;
  noteIdleColouring(run, ColourRoad::lsystemObjectFile);
  showStartMessages(run, "found output.pov file", input.info);
  writeLsystemScene(run, input.info, input.direction, LsystemInputKind::povObjectFile);
  TextWriter out = beginLsystemUnion(run);
  {
    run.setReading(source.name());
    PassProgress progress(con, source);
    writeObjectFileUnion(run, source, out);
  }
  out.complete();
  con.holdLine("Done!");
}

}  // namespace

void convertLsystemToPov(Run& run) {
  float direction = 0;
  ViewerInfo info = readViewerInfo(run, InfoEcho::lsystemPov,
                                   [&direction](const ViewerInfo& read) { direction = lsystemDirection(read); });
  // The map is read whenever one is named, with or without a colouring word.
  std::optional<MapTexts> pigments;
  if (!run.options.mapFileName.empty()) pigments = mapPigments(readColourMap(run));
  const LsystemInput input{info, direction, pigments ? &*pigments : nullptr};
  refuseOutputsOverInputs(run, {kLsystemSceneName, kLsystemIncludeName}, generatorInputs());

  // A generator file that does not open only moves on to the next form; any
  // other fault from here on ends with the generator's failure end.
  run.arm(FailureEnd::generator);
  TextReader source;
  const GeneratorObjects found = findGeneratorObjects(run, source);
  // An empty output.pov ends as a read past its end always has.
  if (found.empty) faultAt(source.name(), 0, "empty");
  switch (found.kind) {
    case LsystemInputKind::singleInclude:
      return convertSingleInclude(run, input, source);
    case LsystemInputKind::colourIncludes:
      return convertColourIncludes(run, input, source);
    case LsystemInputKind::povObjectFile:
      return convertObjectFile(run, input, source);
  }
}

}  // namespace morwenth
