// -smooth on every surface road against the same road without it: the
// POV-Ray mesh (2 -mesh), the ViVid patches (vivid), glTF and glTF with
// -compress, on triangle data of a grid of hills (each corner shared by up
// to six triangles) and of triangles that share no corner (every corner a
// distinct one, the most the corner normals can meet). Prints each case's
// seconds, the -smooth case's ratio to the plain one and the child's peak
// memory, against the goals: at most twice the plain road's time, at most
// 64 MiB (256 MiB with -compress), and on the shared-nothing files the same
// peak at both sizes.
//
//   smooth_bench [--terrain 10000000] [--apart 1000000,2000000] [--runs R] [--binary PATH] [--keep]
//                [--road LABEL]...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_kit.h"

namespace {

using namespace bench;

struct Options {
  long terrain = 10000000;
  std::vector<long> apart = {1000000, 2000000};
  int runs = 1;
  std::string binary = MORWENTH_BINARY;
  bool keep = false;
  std::vector<std::string> roads;  // by label; none: every road
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--terrain" && i + 1 < argc)
      o.terrain = std::atol(argv[++i]);
    else if (a == "--apart" && i + 1 < argc)
      o.apart = numbers(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--binary" && i + 1 < argc)
      o.binary = argv[++i];
    else if (a == "--keep")
      o.keep = true;
    else if (a == "--road" && i + 1 < argc)
      o.roads.push_back(argv[++i]);
    else {
      std::fprintf(stderr, "usage: %s [--terrain N] [--apart N,N] [--runs R] [--binary PATH] [--keep] [--road LABEL]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

// Triangle data of `count` triangles, each on its own three corners of a
// lattice (two columns and two rows a triangle apart), so none is shared.
void writeApart(const fs::path& dir, long count) {
  fs::create_directories(dir);
  Extent extent;
  {
    OutFile out(dir / "hills.raw");
    const long cells = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(count))));
    auto at = [&](long i, long j) {
      const double x = -10 + 20.0 * static_cast<double>(i) / static_cast<double>(3 * cells);
      const double y = -10 + 20.0 * static_cast<double>(j) / static_cast<double>(2 * cells);
      Corner c{decimal(x), decimal(y), decimal(1.5 * std::sin(x * 0.7) * std::cos(y * 0.45))};
      extent.take(std::atof(c.x.c_str()), std::atof(c.y.c_str()), std::atof(c.z.c_str()));
      return c;
    };
    for (long k = 0; k < count; ++k) {
      const long i = 3 * (k % cells), j = 2 * (k / cells);
      const Corner a = at(i, j), b = at(i + 1, j), c = at(i, j + 1);
      std::fprintf(out.file, "%s %s %s %s %s %s %s %s %s\r\n", a.x.c_str(), a.y.c_str(), a.z.c_str(), b.x.c_str(),
                   b.y.c_str(), b.z.c_str(), c.x.c_str(), c.y.c_str(), c.z.c_str());
    }
  }
  writeInfo(dir, "hills.raw", extent, count);
  writeCommon(dir);
}

void writeTerrain(const fs::path& dir, long count) {
  fs::create_directories(dir);
  Extent extent;
  {
    OutFile out(dir / "hills.raw");
    eachTriangle(count, extent, [&](const Corner& a, const Corner& b, const Corner& c) {
      std::fprintf(out.file, "%s %s %s %s %s %s %s %s %s\r\n", a.x.c_str(), a.y.c_str(), a.z.c_str(), b.x.c_str(),
                   b.y.c_str(), b.z.c_str(), c.x.c_str(), c.y.c_str(), c.z.c_str());
    });
  }
  writeInfo(dir, "hills.raw", extent, count);
  writeCommon(dir);
}

struct Road {
  const char* label;
  std::vector<std::string> words;
  std::vector<std::string> outputs;
  double mostMiB;
};

// The seconds and peak of one command line, its outputs removed after each
// run (they run to gigabytes).
Child timed(const fs::path& dir, const std::vector<std::string>& words, const std::vector<std::string>& outputs,
            const Options& o) {
  std::vector<double> times;
  Child most;
  for (int run = 0; run < o.runs; ++run) {
    const Child child = runMorWenth(dir, words, o.binary);
    times.push_back(child.seconds);
    most.peakKiB = std::max(most.peakKiB, child.peakKiB);
    for (const std::string& name : outputs) fs::remove(dir / name);
  }
  most.seconds = median(times);
  return most;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  const fs::path root = makeBenchRoot();
  const Road roads[] = {
      {"2 -mesh", {"2", "-mesh"}, {"hills.pov", "hills.inc"}, 64},
      {"vivid", {"vivid"}, {"hills.v", "hills.vo"}, 64},
      {"gltf", {"gltf"}, {"hills.glb"}, 64},
      {"gltf -compress", {"gltf", "-compress"}, {"hills.glb"}, 256},
  };
  struct Data {
    std::string label;
    long triangles;
    bool apart;
  };
  std::vector<Data> sets;
  if (options.terrain > 0) sets.push_back({"terrain", options.terrain, false});
  for (const long n : options.apart) sets.push_back({"shared nothing", n, true});
  std::printf("%-15s %10s %-16s %8s %9s %6s %9s %8s %s\n", "data", "triangles", "road", "plain s", "-smooth s", "ratio",
              "plain MiB", "peak MiB", "goals");
  for (const Data& set : sets) {
    const fs::path dir = root / (set.label.substr(0, 5) + std::to_string(set.triangles));
    if (set.apart)
      writeApart(dir, set.triangles);
    else
      writeTerrain(dir, set.triangles);
    for (const Road& road : roads) {
      if (!options.roads.empty() &&
          std::find(options.roads.begin(), options.roads.end(), road.label) == options.roads.end())
        continue;
      const Child plain = timed(dir, road.words, road.outputs, options);
      std::vector<std::string> smooth = road.words;
      smooth.push_back("-smooth");
      const Child smoothed = timed(dir, smooth, road.outputs, options);
      const double ratio = smoothed.seconds / plain.seconds;
      const double peak = static_cast<double>(smoothed.peakKiB) / 1024.0;
      std::printf("%-15s %10ld %-16s %8.2f %9.2f %6.2f %9.1f %8.1f %s\n", set.label.c_str(), set.triangles, road.label,
                  plain.seconds, smoothed.seconds, ratio, static_cast<double>(plain.peakKiB) / 1024.0, peak,
                  ratio <= 2 && peak <= road.mostMiB ? "met" : "missed");
      std::fflush(stdout);
    }
    if (!options.keep) fs::remove_all(dir);
  }
  std::printf(
      "(medians of %d runs; ratio: -smooth's seconds over the plain road's; goals: ratio at most 2, "
      "peak at most 64 MiB, 256 with -compress)\n",
      options.runs);
  if (!options.keep) fs::remove_all(root);
  return 0;
}
