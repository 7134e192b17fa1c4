// The glTF road against the roads it stands beside: data-file triangles
// (gltf, plain, -smooth and with a map, against the POV-Ray mesh, 2 -mesh),
// the bundled blob example, and the generator's branches (gltf, with and
// without -instances, against the POV-Ray L-system road, 2), with 1 and all
// workers. Each run is followed by a copy of its output (the yardstick, in
// the same moment of the machine's load); the medians, the ratio to the
// copy, the output's bytes per object and the child's peak memory are
// printed, and for the glTF roads their goals: bytes a triangle, the time
// against the mesh road's on the same data (-compress: at most 1.5 times
// it), and (at 4,000,000 triangles) the peak memory (64 MiB, -smooth
// included; -compress 256); and the bytes a branch with -instances
// -compress (20).
//
//   gltf_bench [--triangles 1000000,4000000] [--cylinders 1000000] [--no-blobs] [--runs R] [--binary PATH] [--keep]

#include <cstdint>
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
  bool blobs = true;
};

struct Road {
  const char* label;
  const char* dir;
  std::vector<std::string> words;
  const char* output;
  const char* input;
  double goalBytes = 0;      // a glTF road's most bytes an object (0: none)
  bool againstMesh = false;  // against the mesh road before it: at most `slower` times its time
  double slower = 1;
};

// The last mesh road's seconds, by workers, for the glTF roads after it.
struct Yardstick {
  double seconds[2] = {0, 0};
};

// The peak a glTF file of 4,000,000 triangles may take, -smooth included.
constexpr double kPeakGoalMB = 64;
constexpr double kPackedPeakGoalMB = 256;  // -compress holds a geometry whole while it packs it
// The bytes a branch may take with -instances -compress.
constexpr double kPackedBranchGoal = 20;

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--triangles" && i + 1 < argc)
      o.triangles = numbers(argv[++i]);
    else if (a == "--cylinders" && i + 1 < argc)
      o.cylinders = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--binary" && i + 1 < argc)
      o.binary = argv[++i];
    else if (a == "--keep")
      o.keep = true;
    else if (a == "--no-blobs")
      o.blobs = false;
    else {
      std::fprintf(stderr,
                   "usage: %s [--triangles N,M] [--cylinders N] [--no-blobs] [--runs R] [--binary PATH] [--keep]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

void measure(const fs::path& root, const Road& road, long objects, const Options& options, Yardstick& mesh) {
  const fs::path dir = root / road.dir;
  const int workers[2] = {1, cores()};
  for (int i = 0; i < 2; ++i) {
    const int w = workers[i];
    ::setenv("MORWENTH_THREADS", std::to_string(w).c_str(), 1);
    const RunAndCopy m = runAndCopy(dir, road.words, road.output, options.runs, options.binary);
    const double s = m.seconds, k = m.copySeconds;
    const auto out = static_cast<double>(fs::file_size(dir / road.output));
    const double perObject = out / static_cast<double>(objects);
    const double peak = static_cast<double>(m.peakKiB) / 1024.0;
    std::printf("%-34s %9ld %7d %7.1f %8.1f %8.2f %8.3f %7.3f %6.2f %8.1f", road.label, objects, w,
                static_cast<double>(fs::file_size(dir / road.input)) / 1e6, out / 1e6, perObject, s, k, s / k, peak);
    if (road.goalBytes > 0) {
      std::printf("  bytes %s (at most %g)", perObject <= road.goalBytes ? "met" : "MISSED", road.goalBytes);
      if (road.againstMesh && mesh.seconds[i] > 0)
        std::printf(", %.2f of the mesh road's time (%s at %.1f)", s / mesh.seconds[i],
                    s <= road.slower * mesh.seconds[i] ? "met" : "MISSED", road.slower);
      const double peakGoal = road.slower > 1 ? kPackedPeakGoalMB : kPeakGoalMB;
      if (objects >= 4000000) std::printf(", peak %s (at most %.0f)", peak <= peakGoal ? "met" : "MISSED", peakGoal);
    } else if (!road.againstMesh) {
      mesh.seconds[i] = s;
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  fs::remove(dir / road.output);
}

// The triangles a .glb draws: its primitives' index counts, a third each.
long glbTriangles(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return 0;
  unsigned char head[20];
  std::string json;
  if (std::fread(head, 1, 20, f) == 20) {
    const std::uint32_t length = head[12] | (head[13] << 8) | (head[14] << 16) | (std::uint32_t{head[15]} << 24);
    json.resize(length);
    json.resize(std::fread(json.data(), 1, length, f));
  }
  std::fclose(f);
  // The accessors' objects hold no braces of their own.
  std::vector<long> counts;
  const std::size_t list = json.find("\"accessors\":[");
  for (std::size_t at = list == std::string::npos ? list : json.find('{', list); at != std::string::npos;) {
    const std::size_t end = json.find('}', at);
    if (end == std::string::npos) break;
    const std::size_t c = json.find("\"count\":", at);
    counts.push_back(c < end ? std::atol(json.c_str() + c + 8) : 0);
    if (json.compare(end, 2, "}]") == 0) break;
    at = json.find('{', end);
  }
  long triangles = 0;
  for (std::size_t at = 0; (at = json.find("\"indices\":", at)) != std::string::npos; ++at) {
    const auto a = static_cast<std::size_t>(std::atol(json.c_str() + at + 10));
    if (a < counts.size()) triangles += counts[a] / 3;
  }
  return triangles;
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
        {"glTF, polygon data", "ray", {"gltf"}, "hills.glb", "hills.ray", 20, true},
        {"glTF -compress, polygon data", "ray", {"gltf", "-compress"}, "hills.glb", "hills.ray", 2.08, true, 1.5},
        {"POV-Ray mesh, triangle data", "raw", {"2", "-mesh"}, "hills.inc", "hills.raw"},
        {"glTF, triangle data", "raw", {"gltf"}, "hills.glb", "hills.raw", 20, true},
        {"glTF -compress, triangle data", "raw", {"gltf", "-compress"}, "hills.glb", "hills.raw", 2.08, true, 1.5},
        {"POV-Ray mesh, triangle data, -smooth", "raw", {"-smooth", "2", "-mesh"}, "hills.inc", "hills.raw"},
        {"glTF, triangle data, -smooth", "raw", {"-smooth", "gltf"}, "hills.glb", "hills.raw", 26, true},
        {"glTF -compress, -smooth", "raw", {"-smooth", "gltf", "-compress"}, "hills.glb", "hills.raw", 2.35, true, 1.5},
        {"POV-Ray mesh, triangle data, map", "raw", {"-crc", "hills.map", "2", "-mesh"}, "hills.inc", "hills.raw"},
        {"glTF, triangle data, map", "raw", {"-crc", "hills.map", "gltf"}, "hills.glb", "hills.raw", 26, true},
        {"glTF -compress, map",
         "raw",
         {"-crc", "hills.map", "gltf", "-compress"},
         "hills.glb",
         "hills.raw",
         3.92,
         true,
         1.5},
    };
    Yardstick mesh;
    for (const Road& road : roads) measure(root, road, triangles, options, mesh);
    if (!options.keep) fs::remove_all(root);
  }
  if (options.blobs) {
    // The bundled blob example, as it is.
    const fs::path root = makeBenchRoot();
    fs::copy(fs::path(MORWENTH_SOURCE_DIR) / "examples" / "lsystem-pov-blobs", root / "blobs",
             fs::copy_options::recursive);
    ::setenv("MORWENTH_THREADS", "1", 1);
    runMorWenth(root / "blobs", {"gltf"}, options.binary);
    const long triangles = glbTriangles(root / "blobs" / "tree.glb");
    Yardstick none;
    measure(root, {"glTF, blob example", "blobs", {"gltf"}, "tree.glb", "output0.inc", 26}, triangles, options, none);
    measure(root, {"glTF -compress, blob example", "blobs", {"gltf", "-compress"}, "tree.glb", "output0.inc", 3.5},
            triangles, options, none);
    if (!options.keep) fs::remove_all(root);
  }
  if (options.cylinders > 0) {
    const fs::path root = makeBenchRoot();
    makeGeneratorInput(root / "vol", options.cylinders);
    makeGeneratorInput(root / "leafy", options.cylinders, true);
    const Road roads[] = {
        {"POV-Ray L-system", "vol", {"2"}, "Nodewick.inc", "output.inc"},
        {"glTF L-system", "vol", {"gltf"}, "tree.glb", "output.inc"},
        {"glTF L-system, -instances", "vol", {"gltf", "-instances"}, "tree.glb", "output.inc"},
        {"glTF L-system, -compress", "vol", {"gltf", "-compress"}, "tree.glb", "output.inc"},
        {"glTF L-system, -instances -compress",
         "vol",
         {"gltf", "-instances", "-compress"},
         "tree.glb",
         "output.inc",
         kPackedBranchGoal},
    };
    Yardstick none;
    for (const Road& road : roads) measure(root, road, options.cylinders, options, none);
    // As many leaves again, a leaf after each branch.
    const Road leafy[] = {
        {"glTF L-system, leaves", "leafy", {"gltf"}, "tree.glb", "output.inc"},
        {"glTF L-system, leaves, -instances", "leafy", {"gltf", "-instances"}, "tree.glb", "output.inc"},
        {"glTF L-system, leaves, -compress", "leafy", {"gltf", "-compress"}, "tree.glb", "output.inc"},
    };
    for (const Road& road : leafy) measure(root, road, 2 * options.cylinders, options, none);
    if (!options.keep) fs::remove_all(root);
  }
  std::printf("(medians of %d runs each; copy: the output read and written once right after each run)\n", options.runs);
  return 0;
}
