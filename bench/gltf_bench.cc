// The glTF road against the roads it stands beside: data-file triangles
// (gltf against the POV-Ray mesh, 2 -mesh) and the generator's branches
// (gltf, with and without -instances, against the POV-Ray L-system road,
// 2), with 1 and all workers. Each run is followed by a copy of its output
// (the yardstick, in the same moment of the machine's load); the medians,
// the ratio to the copy, the output's bytes per object and the child's peak
// memory are printed.
//
//   gltf_bench [--triangles 1000000,4000000] [--cylinders 1000000] [--runs R] [--binary PATH] [--keep]


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_kit.h"

namespace {

using namespace bench;

struct Options {
  std::vector<long> triangles = {1000000, 4000000};
  long cylinders = 1000000;
  int runs = 3;
  std::string binary = MORWENTH_BINARY;
  bool keep = false;
};

std::vector<long> numbers(const std::string& list) {
  std::vector<long> out;
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t to = list.find(',', from);
    if (to == std::string::npos) to = list.size();
    out.push_back(std::atol(list.substr(from, to - from).c_str()));
    from = to + 1;
  }
  return out;
}

struct Road {
  const char* label;
  const char* dir;
  std::vector<std::string> words;
  const char* output;
  const char* input;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--triangles" && i + 1 < argc) o.triangles = numbers(argv[++i]);
    else if (a == "--cylinders" && i + 1 < argc) o.cylinders = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc) o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--binary" && i + 1 < argc) o.binary = argv[++i];
    else if (a == "--keep") o.keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--triangles N,M] [--cylinders N] [--runs R] [--binary PATH] [--keep]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

void measure(const fs::path& root, const Road& road, long objects, const Options& options) {
  const fs::path dir = root / road.dir;
  for (int w : {1, cores()}) {
    ::setenv("MORWENTH_THREADS", std::to_string(w).c_str(), 1);
    const RunAndCopy m = runAndCopy(dir, road.words, road.output, options.runs, options.binary);
    const double s = m.seconds, k = m.copySeconds;
    const auto out = static_cast<double>(fs::file_size(dir / road.output));
    std::printf("%-34s %9ld %7d %7.1f %8.1f %8.1f %8.3f %7.3f %6.2f %8.1f\n", road.label, objects, w,
                static_cast<double>(fs::file_size(dir / road.input)) / 1e6, out / 1e6, out / static_cast<double>(objects),
                s, k, s / k, static_cast<double>(m.peakKiB) / 1024.0);
    std::fflush(stdout);
  }
  fs::remove(dir / road.output);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  std::printf("%-34s %9s %7s %7s %8s %8s %8s %7s %6s %8s\n", "road", "objects", "workers", "in MB", "out MB",
              "B/object", "seconds", "copy s", "ratio", "peak MB");
  for (long triangles : options.triangles) {
    if (triangles <= 0) continue;  // --triangles 0: the branches alone
    const fs::path root = makeBenchRoot();
    makeInputs(root, triangles);
    const Road roads[] = {
        {"POV-Ray mesh, polygon data", "ray", {"2", "-mesh"}, "hills.inc", "hills.ray"},
        {"glTF, polygon data", "ray", {"gltf"}, "hills.glb", "hills.ray"},
        {"POV-Ray mesh, triangle data", "raw", {"2", "-mesh"}, "hills.inc", "hills.raw"},
        {"glTF, triangle data", "raw", {"gltf"}, "hills.glb", "hills.raw"},
        {"POV-Ray mesh, triangle data, map", "raw", {"-crc", "hills.map", "2", "-mesh"}, "hills.inc", "hills.raw"},
        {"glTF, triangle data, map", "raw", {"-crc", "hills.map", "gltf"}, "hills.glb", "hills.raw"},
        {"glTF, triangle data, -smooth", "raw", {"-smooth", "gltf"}, "hills.glb", "hills.raw"},
    };
    for (const Road& road : roads) measure(root, road, triangles, options);
    if (!options.keep) fs::remove_all(root);
  }
  if (options.cylinders > 0) {
    const fs::path root = makeBenchRoot();
    makeGeneratorInput(root / "vol", options.cylinders);
    const Road roads[] = {
        {"POV-Ray L-system", "vol", {"2"}, "Nodewick.inc", "output.inc"},
        {"glTF L-system", "vol", {"gltf"}, "tree.glb", "output.inc"},
        {"glTF L-system, -instances", "vol", {"gltf", "-instances"}, "tree.glb", "output.inc"},
    };
    for (const Road& road : roads) measure(root, road, options.cylinders, options);
    if (!options.keep) fs::remove_all(root);
  }
  std::printf("(medians of %d runs each; copy: the output read and written once right after each run)\n",
              options.runs);
  return 0;
}
