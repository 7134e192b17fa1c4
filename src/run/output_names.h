#ifndef MORWENTH_RUN_OUTPUT_NAMES_H_
#define MORWENTH_RUN_OUTPUT_NAMES_H_

// The output names come from info.txt, so one of them can name an input of
// the same run (line 17 reading "hills.inc)" with the data in hills.inc):
// the run would read the file and then replace it with its own output, and
// the next run would fail. Such a run is refused as soon as the names are
// known, before the data is read or any output made.

#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace morwenth {

// An input of a road and what a refusal calls it ("the data file it is
// made from").
struct RoadInput {
  std::string name;
  std::string_view role;
};

constexpr std::string_view kDataFileRole = "the data file it is made from";
constexpr std::string_view kGeneratorFileRole = "the generator file it is made from";

// Ends the run (one line on standard error, exit 1) when an output would
// replace one of `inputs` or an input of every road (info.txt, the colour
// map named, morwenth.cfg): the same name, or the same file under another
// (a case-blind file system, a second link).
// "hills.inc: the output would replace the data file it is made from"
void refuseOutputsOverInputs(Run& run, const std::vector<std::string>& outputs, std::vector<RoadInput> inputs);

}  // namespace morwenth

#endif  // MORWENTH_RUN_OUTPUT_NAMES_H_
