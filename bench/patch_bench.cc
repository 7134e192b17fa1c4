// How fast the surface roads turn big data files into ViVid patches and
// POV-Ray meshes, set against the plainest thing a program can do with the
// same bytes: copy them. Makes a polygon data file and a triangle data file
// of a hilly surface (coordinates with up to six decimals) in a scratch
// directory, runs the morwenth binary on each several times, each run
// followed by a copy of a file of its output's size, and prints medians,
// rates, the ratio to the copy, the ratio of each mesh road to the ViVid
// patch road of the same input and words, and the child's peak memory.
//
//   patch_bench [--triangles N] [--runs R] [--keep]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_kit.h"

namespace {

using namespace bench;

struct Options {
  long triangles = 1000000;
  int runs = 5;
  bool keep = false;
};

struct Case {
  const char* label;
  const char* kind;  // "ray" or "raw"
  std::vector<std::string> words;
  const char* against = nullptr;  // the label of the ViVid case a mesh case is measured against
  const char* plain = nullptr;    // a -smooth case: the label of the same case without it
};

// The scene and the object file a case writes.
bool isMesh(const Case& c) { return std::find(c.words.begin(), c.words.end(), "-mesh") != c.words.end(); }
fs::path sceneOf(const Case& c, const fs::path& dir) { return dir / (isMesh(c) ? "hills.pov" : "hills.v"); }
fs::path objectOf(const Case& c, const fs::path& dir) { return dir / (isMesh(c) ? "hills.inc" : "hills.vo"); }

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--triangles" && i + 1 < argc)
      o.triangles = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--keep")
      o.keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--triangles N] [--runs R] [--keep]\n", argv[0]);
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const fs::path root = makeBenchRoot();
  std::printf("Making %ld triangles as polygon and triangle data in %s ...\n", options.triangles, root.c_str());
  std::fflush(stdout);
  makeInputs(root, options.triangles);

  const Case cases[] = {
      {"polygon data, vivid", "ray", {"vivid"}},
      {"polygon data, 2 -mesh", "ray", {"2", "-mesh"}, "polygon data, vivid"},
      {"polygon data, -crc hills.map vivid", "ray", {"-crc", "hills.map", "vivid"}},
      {"polygon data, -crc hills.map 2 -mesh",
       "ray",
       {"-crc", "hills.map", "2", "-mesh"},
       "polygon data, -crc hills.map vivid"},
      {"triangle data, vivid", "raw", {"vivid"}},
      {"triangle data, 2 -mesh", "raw", {"2", "-mesh"}, "triangle data, vivid"},
      {"triangle data, -crc hills.map vivid", "raw", {"-crc", "hills.map", "vivid"}},
      {"triangle data, -crc hills.map 2 -mesh",
       "raw",
       {"-crc", "hills.map", "2", "-mesh"},
       "triangle data, -crc hills.map vivid"},
      {"triangle data, -smooth vivid", "raw", {"-smooth", "vivid"}, nullptr, "triangle data, vivid"},
      {"triangle data, 2 -mesh -smooth",
       "raw",
       {"2", "-mesh", "-smooth"},
       "triangle data, -smooth vivid",
       "triangle data, 2 -mesh"},
      {"polygon data, 2 -mesh -smooth", "ray", {"2", "-mesh", "-smooth"}, nullptr, "polygon data, 2 -mesh"},
  };
  std::printf("%-38s %7s %7s %8s %11s %8s %8s %6s %7s %7s %6s %7s %7s %6s\n", "road", "in MB", "out MB", "seconds",
              "triangles/s", "out MB/s", "copy s", "ratio", "cpu s", "copy", "ratio", "peak MB", "/vivid", "/plain");
  std::map<std::string, double> cpuOfCase, secondsOfCase;
  for (const Case& c : cases) {
    const fs::path dir = root / c.kind;
    const fs::path input = dir / (std::string("hills.") + c.kind);
    std::vector<double> road, copy, roadCpu, copyCpu;
    long peak = 0;
    double outBytes = 0;
    for (int run = 0; run < options.runs; ++run) {
      fs::remove(sceneOf(c, dir));
      fs::remove(objectOf(c, dir));
      const Child child = runMorWenth(dir, c.words);
      road.push_back(child.seconds);
      roadCpu.push_back(child.cpuSeconds);
      peak = std::max(peak, child.peakKiB);
      outBytes = static_cast<double>(fs::file_size(objectOf(c, dir)) + fs::file_size(sceneOf(c, dir)));
      const Copy k = copyFile(objectOf(c, dir), dir / "copy.tmp");
      copy.push_back(k.seconds);
      copyCpu.push_back(k.cpuSeconds);
    }
    fs::remove(dir / "copy.tmp");
    const double s = median(road), k = median(copy), sc = median(roadCpu), kc = median(copyCpu);
    cpuOfCase[c.label] = sc;
    secondsOfCase[c.label] = s;
    char overPlain[16] = "";
    if (c.plain != nullptr && secondsOfCase.count(c.plain) != 0 && secondsOfCase[c.plain] > 0)
      std::snprintf(overPlain, sizeof overPlain, "%.2f", s / secondsOfCase[c.plain]);
    char against[16] = "";
    if (c.against != nullptr && cpuOfCase.count(c.against) != 0 && cpuOfCase[c.against] > 0)
      std::snprintf(against, sizeof against, "%.2f", sc / cpuOfCase[c.against]);
    std::printf("%-38s %7.1f %7.1f %8.3f %11.0f %8.1f %8.3f %6.2f %7.3f %7.3f %6.2f %7.1f %7s %6s\n", c.label,
                static_cast<double>(fs::file_size(input)) / 1e6, outBytes / 1e6, s,
                static_cast<double>(options.triangles) / s, outBytes / 1e6 / s, k, s / k, sc, kc,
                kc > 0 ? sc / kc : 0.0, static_cast<double>(peak) / 1024.0, against, overPlain);
    std::fflush(stdout);
  }
  std::printf(
      "(medians of %d runs; copy: the object file read and written once, between the runs; "
      "cpu: user and system seconds of each; /vivid: a mesh case's cpu seconds over those of its ViVid case; "
      "/plain: a -smooth case's seconds over those of the same case without it)\n",
      options.runs);
  if (!options.keep) fs::remove_all(root);
  return 0;
}
