// How the conversion passes scale over the cores: each road that converts
// in pieces (the ViVid patch roads and the POV-Ray mesh road on polygon and
// triangle data, the POV-Ray and the ViVid L-system road) on big inputs with
// 1, 2, 4 and all workers (MORWENTH_THREADS), each run followed by a copy of its biggest output (the
// yardstick a run is measured against, in the same moment of the machine's
// load), and the medians, the ratio to the copy and the child's peak memory.
//
//   workers_bench [--lines N] [--runs R] [--workers 1,2,4,all] [--binary PATH] [--keep]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_kit.h"

namespace {

using namespace bench;

struct Options {
  long lines = 1000000;
  int runs = 3;
  std::vector<int> workers;  // 0: all cores
  std::string binary = MORWENTH_BINARY;
  bool keep = false;
};

struct Road {
  const char* label;
  const char* dir;
  std::vector<std::string> words;
  const char* output;  // the biggest file it writes: what the copy copies
};

Options parse(int argc, char** argv) {
  Options o;
  std::string workers = "1,2,4,all";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lines" && i + 1 < argc)
      o.lines = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--workers" && i + 1 < argc)
      workers = argv[++i];
    else if (a == "--binary" && i + 1 < argc)
      o.binary = argv[++i];
    else if (a == "--keep")
      o.keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--lines N] [--runs R] [--workers 1,2,4,all] [--binary PATH] [--keep]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  for (std::size_t from = 0; from <= workers.size();) {
    std::size_t to = workers.find(',', from);
    if (to == std::string::npos) to = workers.size();
    const std::string w = workers.substr(from, to - from);
    o.workers.push_back(w == "all" ? 0 : std::max(1, std::atoi(w.c_str())));
    from = to + 1;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const fs::path root = makeBenchRoot();
  std::printf("Making %ld triangles (polygon and triangle data) and %ld generator lines in %s ...\n", options.lines,
              options.lines, root.c_str());
  std::fflush(stdout);
  makeInputs(root, options.lines);
  makeGeneratorInput(root / "vol", options.lines);

  const Road roads[] = {
      {"ViVid patches, polygon data", "ray", {"vivid"}, "hills.vo"},
      {"ViVid patches, triangle data", "raw", {"vivid"}, "hills.vo"},
      {"POV-Ray mesh, polygon data", "ray", {"2", "-mesh"}, "hills.inc"},
      {"POV-Ray mesh, triangle data", "raw", {"2", "-mesh"}, "hills.inc"},
      {"POV-Ray L-system", "vol", {"2"}, "Nodewick.inc"},
      {"ViVid L-system", "vol", {"vivid"}, "tree.vo"},
  };
  std::printf("%-30s %8s %7s %7s %8s %7s %6s %8s %8s\n", "road", "workers", "in MB", "out MB", "seconds", "copy s",
              "ratio", "speed-up", "peak MB");
  for (const Road& road : roads) {
    const fs::path dir = root / road.dir;
    const std::string input = road.dir == std::string("vol") ? "output.inc" : std::string("hills.") + road.dir;
    double oneWorker = 0;
    for (int w : options.workers) {
      const int count = w == 0 ? cores() : w;
      ::setenv("MORWENTH_THREADS", std::to_string(count).c_str(), 1);
      const RunAndCopy m = runAndCopy(dir, road.words, road.output, options.runs, options.binary);
      const double s = m.seconds, k = m.copySeconds;
      if (w == options.workers.front()) oneWorker = s;
      char label[16];
      std::snprintf(label, sizeof label, w == 0 ? "all %d" : "%d", count);
      std::printf("%-30s %8s %7.1f %7.1f %8.3f %7.3f %6.2f %8.2f %8.1f\n", road.label, label,
                  static_cast<double>(fs::file_size(dir / input)) / 1e6,
                  static_cast<double>(fs::file_size(dir / road.output)) / 1e6, s, k, s / k, oneWorker / s,
                  static_cast<double>(m.peakKiB) / 1024.0);
      std::fflush(stdout);
    }
  }
  std::printf(
      "(medians of %d runs each; copy: the output read and written once right after each run; speed-up "
      "against the first worker count)\n",
      options.runs);
  if (!options.keep) fs::remove_all(root);
  return 0;
}
