#include "support/page_client.h"

#include <sstream>

#include "support/client_command.h"
#include "support/three_client.h"

namespace morwenth::testkit {

namespace fs = std::filesystem;

PageRun openPages(const std::vector<fs::path>& pages, int width, int height, bool webgl) {
  PageRun run;
  if (!threeMissing().empty() || pages.empty()) return run;
  std::vector<std::string> argv = {
      firstExecutable({"/usr/bin/node", "/usr/local/bin/node"}),
      (fs::path(MORWENTH_SOURCE_DIR) / "tests" / "gltf_clients" / "page_open.mjs").string(), threeModules().string(),
      std::to_string(width), std::to_string(height)};
  if (!webgl) argv.push_back("--no-webgl");
  for (const fs::path& page : pages) argv.push_back(page.string());
  const CommandResult result = runCommand(argv, pages.front().parent_path(), 300);
  run.status = result.timedOut ? -1 : result.status;
  run.output = result.output;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    auto rest = [&](std::size_t from) { return line.substr(from); };
    if (line.rfind("page ", 0) == 0) {
      std::istringstream in(rest(5));
      PageView view;
      std::string file, key;
      in >> file >> key >> view.state >> key >> view.triangles >> view.calls;
      view.file = file;
      const fs::path picture = view.file.parent_path() / (view.file.stem().string() + ".page.tga");
      if (fs::exists(picture)) view.outline = readTgaOutline(picture);
      run.views.push_back(std::move(view));
    } else if (run.views.empty()) {
      continue;
    } else if (line.rfind("facts ", 0) == 0) {
      run.views.back().facts = rest(6);
    } else if (line.rfind("said ", 0) == 0) {
      run.views.back().said = rest(5);
    } else if (line.rfind("request ", 0) == 0) {
      run.views.back().requests.push_back(rest(8));
    } else if (line.rfind("error ", 0) == 0) {
      run.views.back().errors.push_back(rest(6));
    }
  }
  return run;
}

}  // namespace morwenth::testkit
