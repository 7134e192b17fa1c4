/*
 * Ends the run when an output name and an input name lead to one file, comparing paths first and
 * then device and inode.
 */
#include "run/output_names.h"

#include <sys/stat.h>

namespace morwenth {

namespace {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  // Equal paths clash even when no such file exists yet.
  if (a == b) return true;
  struct stat sa, sb;
  // A file that is missing cannot be the other one under a second name.
  if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

void refuseOutputsOverInputs(Run& run, const std::vector<std::string>& outputs, std::vector<RoadInput> inputs) {
  inputs.push_back({kInfoFileName, "the info file it is made from"});
  if (!run.options.mapFileName.empty()) inputs.push_back({run.options.mapPath, "the colour map it is made from"});
  inputs.push_back({"morwenth.cfg", "the configuration file of the run"});
  for (const std::string& output : outputs) {
    for (const RoadInput& input : inputs) {
      // The input goes through findInput, so "hills.inc" is compared as the HILLS.INC that the run
      // would really open.
      if (!sameFile(run.path(output), findInput(run, input.name))) continue;
      run.console.errorLine(output + ": the output would replace " + std::string(input.role));
      endRun(kExitFailure);
    }
  }
}

}  // namespace morwenth
