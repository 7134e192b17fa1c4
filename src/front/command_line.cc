#include "front/command_line.h"

#include "common/number_text.h"

namespace morwenth {

std::string normaliseCommandLine(std::string_view text) {
  std::string lowered = lower(text);
  lowered.push_back(' ');
  std::string result;
  result.reserve(lowered.size());
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    char c = lowered[i];
    if (c == ' ' && (i == 0 || lowered[i - 1] == ' ')) continue;
    result.push_back(c);
  }
  return result;
}

std::vector<std::string> cutWords(std::string_view commandText) {
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < commandText.size()) {
    std::size_t q = commandText.find(' ', p);
    if (q == std::string_view::npos) q = commandText.size();
    words.emplace_back(commandText.substr(p, q - p));
    p = q + 1;
  }
  return words;
}

WordsResult testWord(RunOptions& options, std::string_view word) {
  if (word == "-h") return WordsResult::help;
  if (word == "vivid") return WordsResult::vividNow;
  if (word.find(".map") != std::string_view::npos) options.mapFileName = std::string(word);
  if (word == "-crc") options.radialColouring = true;
  if (word == "-csc") options.squareColouring = true;
  if (word == "-cac") options.cacColouring = true;
  if (word == "-v") return WordsResult::version;
  if (word == "vivid-crc" || word == "vivid-crcr") options.radialColouring = true;
  if (word == "pov-crc" || word == "pov-crcr") {
    options.radialColouring = true;
    options.povTarget = true;
  }
  if (word == "pov-csc") {
    options.squareColouring = true;
    options.povTarget = true;
  }
  if (word == "pov") return WordsResult::refusedPov;
  if (word == "2") options.povTarget = true;
  if (word == "-pov37") options.pov37 = true;
  if (word == "-mesh") options.mesh = true;
  if (word == "-smooth") options.smooth = true;
  return WordsResult::allRead;
}

WordsResult parseCommandLine(RunOptions& options, std::string_view text) {
  options.commandText = normaliseCommandLine(text);
  for (const std::string& word : cutWords(options.commandText)) {
    WordsResult result = testWord(options, word);
    if (result != WordsResult::allRead) return result;
  }
  return WordsResult::allRead;
}

void showHelp(Console& console) {
  console.colour(14);
  console.line();
  console.line();
  console.line();
  console.line("  I know a few command-line parameters :");
  console.line();
  console.line("  [2]       :creates the scene file compatible with POVRAY v2.0");
  console.line("  [vivid]   :creates the scene file compatible with ViVid v2.0,");
  console.line("  [x.map]   :creates the scene file compatible with ViVid v2.0 OR");
  console.line("             PovRay v2.1 using x.map as color-height map; ");
  console.line("             use [-crc x.map] or [-csc x.map] for central_radial_coloring or");
  console.line("             central_square_coloring.");
  console.line("  [-h]      :to get 'on screen' help.");
  console.line("  [-v]      :will print the version number of MorWenth to the screen");
  console.line();
  console.colour(15);
}

void showVersion(Console& console) {
  console.clear();
  console.line("MorWenth version 3.0");
}

}  // namespace morwenth
