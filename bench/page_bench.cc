// -html on a large terrain: 1,000,000 triangles of the grid of hills with
// -compress -html, the page's bytes against its bound (the .glb's base64,
// 4/3 of it, plus the scripts, under 2 MB) and the first frame in headless
// Chromium from file:// (bench/page_first_frame.mjs; goal: under 2 s); and
// the peak memory of the plain file with and without its page.
//
//   page_bench [--triangles 1000000] [--runs 3] [--modules NODE_MODULES]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_kit.h"

int main(int argc, char** argv) {
  using namespace bench;
  long triangles = 1000000;
  int runs = 3;
  std::string modules = std::string(MORWENTH_SOURCE_DIR) + "/build/gltf-clients/node_modules";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--triangles") triangles = std::atol(argv[i + 1]);
    if (flag == "--runs") runs = std::atoi(argv[i + 1]);
    if (flag == "--modules") modules = argv[i + 1];
  }
  const fs::path root = makeBenchRoot();
  makeInputs(root, triangles);
  const fs::path dir = root / "raw";
  const Child child = runMorWenth(dir, {"gltf", "-compress", "-html"});
  const auto glb = static_cast<double>(fs::file_size(dir / "hills.glb"));
  const auto page = static_cast<double>(fs::file_size(dir / "hills.html"));
  const double carried = std::ceil(glb / 3) * 4;
  const double scripts = page - carried;
  std::printf(
      "triangles %ld: hills.glb %.0f B, hills.html %.0f B = base64 %.0f (4/3 of the .glb) + %.0f of page "
      "and scripts (bound: under 2 MB: %s); run %.2f s, peak %.1f MB\n",
      triangles, glb, page, carried, scripts, scripts < 2e6 ? "kept" : "PASSED", child.seconds,
      static_cast<double>(child.peakKiB) / 1024.0);
  // The page is written from the finished file read back in blocks, so it
  // adds no memory that grows with the file: the plain file with and
  // without its page.
  const Child plain = runMorWenth(dir, {"gltf"});
  const Child plainPage = runMorWenth(dir, {"gltf", "-html"});
  std::printf("plain gltf: hills.glb %.0f B, peak %.1f MB; gltf -html: hills.html %.0f B, peak %.1f MB\n",
              static_cast<double>(fs::file_size(dir / "hills.glb")), static_cast<double>(plain.peakKiB) / 1024.0,
              static_cast<double>(fs::file_size(dir / "hills.html")), static_cast<double>(plainPage.peakKiB) / 1024.0);
  runMorWenth(dir, {"gltf", "-compress", "-html"});
  std::fflush(stdout);
  const std::string command = "node " + std::string(MORWENTH_SOURCE_DIR) + "/bench/page_first_frame.mjs '" + modules +
                              "' " + std::to_string(runs) + " '" + (dir / "hills.html").string() + "'";
  const int status = std::system(command.c_str());
  fs::remove_all(root);
  return status == 0 ? 0 : 1;
}
