// The Khronos glTF-Validator over every .glb the road writes: each gltf
// command line of the bundled examples and the generated inputs. It must
// report neither an error nor a warning.
// ctest labels: client node

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/client_command.h"
#include "support/client_scenes.h"
#include "support/gltf_inputs.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

// Where the validator's npm package is: MORWENTH_NODE_MODULES (set by
// scripts/test), else the build's own installs.
std::string validatorModules() {
  std::vector<fs::path> candidates;
  if (const char* set = std::getenv("MORWENTH_NODE_MODULES"); set != nullptr && *set != '\0') candidates.push_back(set);
  const fs::path source(MORWENTH_SOURCE_DIR);
  for (const char* dir :
       {"build/npm/node_modules", "build/gltf-clients/node_modules", "tests/gltf_clients/node_modules"})
    candidates.push_back(source / dir);
  for (const fs::path& dir : candidates) {
    if (fs::exists(dir / "gltf-validator" / "package.json")) return dir.string();
  }
  return {};
}

std::string nodeProgram() {
  return testkit::firstExecutable({"/usr/bin/node", "/usr/local/bin/node", "/usr/bin/nodejs"});
}

// Every .glb of the directory, copied under `name` into `to`.
void collect(const ScratchDir& from, const fs::path& to, const std::string& name, int& found) {
  for (const auto& entry : fs::directory_iterator(from.path())) {
    if (entry.path().extension() != ".glb") continue;
    fs::copy_file(entry.path(), to / (name + "_" + entry.path().filename().string()));
    ++found;
  }
}

TEST(GltfValidator, EveryFileOfTheRoadValidatesWithoutErrorOrWarning) {
  const std::string node = nodeProgram();
  const std::string modules = validatorModules();
  if (node.empty() || modules.empty())
    GTEST_SKIP() << "node or the npm package gltf-validator not found (scripts/test installs them)";

  // Every line as it is, and again with -compress (its extensions known to
  // the validator, which checks the structure but not the packed data: the
  // road's tests unpack it).
  ScratchDir files;
  int made = 0;
  std::size_t index = 0;
  for (const char* extra : {"", " -compress"}) {
    const std::string tag = *extra != '\0' ? "compress-" : "";
    for (const testkit::RunLine& line : testkit::bundledLinesWith("gltf")) {
      ScratchDir dir;
      testkit::copyExample(dir, line.example);
      const testkit::RunResult r = testkit::runIn(dir, line.words + extra);
      ASSERT_EQ(r.status, 0) << line.example << ": " << line.words << extra << "\n" << r.err;
      collect(dir, files.path(), tag + testkit::caseName(line, index++), made);
    }
    ASSERT_GT(made, 0) << "no bundled example has a gltf command line";
    for (const testkit::GltfCase& c : testkit::generatedGltfCases()) {
      ScratchDir dir;
      c.make(dir);
      const testkit::RunResult r = testkit::runIn(dir, c.words + extra);
      ASSERT_EQ(r.status, 0) << c.name << extra << "\n" << r.err;
      const int before = made;
      collect(dir, files.path(), tag + c.name, made);
      EXPECT_EQ(made, before + 1) << c.name << extra << " wrote no .glb";
    }
  }

  std::vector<std::string> argv = {node, fs::path(MORWENTH_SOURCE_DIR) / "tests/gltf/validate.js"};
  std::vector<std::string> names = files.names();
  for (const std::string& name : names) argv.push_back(name);
  setenv("NODE_PATH", modules.c_str(), 1);
  const testkit::CommandResult result = testkit::runCommand(argv, files.path(), 300);
  ASSERT_EQ(result.status, 0) << result.output;
  // "ERRORS WARNINGS FILE" for each file, its issues indented below it.
  std::istringstream report(result.output);
  int reported = 0;
  std::string current;
  for (std::string line; std::getline(report, line);) {
    if (line.starts_with("  ")) {
      ADD_FAILURE() << current << ":" << line;
      continue;
    }
    std::istringstream fields(line);
    int errors = -1, warnings = -1;
    fields >> errors >> warnings >> current;
    EXPECT_EQ(errors, 0) << current;
    EXPECT_EQ(warnings, 0) << current;
    ++reported;
  }
  EXPECT_EQ(reported, made) << result.output;
}

}  // namespace
}  // namespace morwenth
