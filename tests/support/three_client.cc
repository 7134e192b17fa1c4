/*
 * Hands glTF files to a node script that opens them in Chromium, then turns each line it prints
 * beginning with "three " into a view. The counts come from that line, the outline from a picture
 * beside the file. Node, the browser and the npm packages are looked for first, and if one is
 * missing the run comes back with status -1 and no views.
 */
#include "support/three_client.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/client_command.h"

namespace morwenth::testkit {

namespace fs = std::filesystem;

namespace {

std::string findNode() { return firstExecutable({"/usr/bin/node", "/usr/local/bin/node"}); }
std::string findChromium() { return firstExecutable({"/usr/bin/chromium"}); }

}  // namespace

fs::path threeModules() {
  const char* set = std::getenv("MORWENTH_NODE_MODULES");
  // A variable set to nothing counts as unset; one that is set replaces the default folder, with
  // no falling back.
  const fs::path modules = set != nullptr && *set != '\0'
                               ? fs::path(set)
                               : fs::path(MORWENTH_SOURCE_DIR) / "build" / "gltf-clients" / "node_modules";
  if (!fs::exists(modules / "three" / "package.json") || !fs::exists(modules / "puppeteer-core" / "package.json"))
    return {};
  return modules;
}

std::string threeMissing() {
  if (findNode().empty()) return "node is not installed";
  if (findChromium().empty()) return "Chromium is not installed (apt-get install chromium)";
  if (threeModules().empty()) return "the npm packages three and puppeteer-core are not installed";
  return {};
}

ThreeRun openInThree(const std::vector<fs::path>& files, int width, int height) {
  ThreeRun run;
  // Without files there would be no front() to take the working directory from.
  if (!threeMissing().empty() || files.empty()) return run;
  std::vector<std::string> argv = {
      findNode(), (fs::path(MORWENTH_SOURCE_DIR) / "tests" / "gltf_clients" / "three_render.mjs").string(),
      threeModules().string(), std::to_string(width), std::to_string(height)};
  for (const fs::path& f : files) argv.push_back(f.string());
  const CommandResult result = runCommand(argv, files.front().parent_path());
  // A run cut off by the time limit counts as failed, though the lines it printed are still read
  // below.
  run.status = result.timedOut ? -1 : result.status;
  run.output = result.output;
  // One line a file: "three FILE meshes N instanced-meshes N instances N cameras N lights N".
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    // Other messages stay in run.output only. The 6 below is the length of "three ".
    if (line.rfind("three ", 0) != 0) continue;
    std::istringstream in(line.substr(6));
    ThreeView view;
    std::string file, key;
    in >> file;
    // The name was read up to the first blank, so paths must have none.
    view.file = file;
    // Pairs may come in any order, an unknown key is passed over with its number, and counts not
    // named stay 0.
    for (int value = 0; in >> key >> value;) {
      if (key == "meshes")
        view.meshes = value;
      else if (key == "instanced-meshes")
        view.instancedMeshes = value;
      else if (key == "instances")
        view.instances = value;
      else if (key == "cameras")
        view.cameras = value;
      else if (key == "lights")
        view.lights = value;
    }
    // For dir/tree.gltf this is dir/tree.three.tga, so files in one folder need different stems.
    view.outline = readTgaOutline(view.file.parent_path() / (view.file.stem().string() + ".three.tga"));
    run.views.push_back(std::move(view));
  }
  return run;
}

}  // namespace morwenth::testkit
