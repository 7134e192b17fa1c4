// Peak memory of whole glTF conversions of blob colour files with many
// components, the kind a directory can hold whatever its generator would
// write: a lattice of weak components (no surface anywhere) and one line
// repeated. The goal: at most 256 MiB whatever the number of components;
// a file past what that holds ends with its cause line (exit 1), before
// the memory is taken.
//
//   blob_files_bench [--lattice N] [--repeated N] [--binary PATH] [--keep]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_kit.h"

namespace {

using namespace bench;

std::string lastLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// A cube of components one unit apart, radius 0.3 and strength 0.1: each
// alone and too weak to reach the threshold.
void writeLattice(const fs::path& path, long count) {
  OutFile out(path);
  long side = 1;
  while (side * side * side < count) ++side;
  for (long i = 0; i < count; ++i)
    std::fprintf(out.file, "sphere { <%ld, %ld, %ld>, 0.3, 0.1 }\r\n", i % side, i / side % side, i / side / side);
}

void writeRepeated(const fs::path& path, long count) {
  OutFile out(path);
  for (long i = 0; i < count; ++i) std::fputs("sphere { <0, 0, 0>, 1, 1 }\r\n", out.file);
}

}  // namespace

int main(int argc, char** argv) {
  long lattice = 2400000, repeated = 20000000;
  std::string binary = MORWENTH_BINARY;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--lattice" && i + 1 < argc)
      lattice = std::atol(argv[++i]);
    else if (a == "--repeated" && i + 1 < argc)
      repeated = std::atol(argv[++i]);
    else if (a == "--binary" && i + 1 < argc)
      binary = argv[++i];
    else if (a == "--keep")
      keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--lattice N] [--repeated N] [--binary PATH] [--keep]\n", argv[0]);
      return 2;
    }
  }
  const fs::path root = makeBenchRoot();
  struct Case {
    const char* label;
    long components;
    void (*write)(const fs::path&, long);
  };
  const Case cases[] = {{"lattice, strength 0.1", lattice, writeLattice},
                        {"one line repeated", repeated, writeRepeated}};
  std::printf("%-24s %10s %6s %8s %7s %8s  %s\n", "file", "components", "MB", "workers", "status", "peak MB",
              "last line of standard error");
  for (const Case& c : cases) {
    if (c.components <= 0) continue;
    const fs::path dir = root / "blobs";
    makeGeneratorDir(dir);
    c.write(dir / "output0.inc", c.components);
    const double mb = static_cast<double>(fs::file_size(dir / "output0.inc")) / 1e6;
    for (int count : {1, cores()}) {
      ::setenv("MORWENTH_THREADS", std::to_string(count).c_str(), 1);
      const Child child = runMorWenth(dir, {"gltf"}, binary, -1, dir / "err.txt");
      std::printf("%-24s %10ld %6.0f %8d %7d %8.1f  %s\n", c.label, c.components, mb, count, child.status,
                  static_cast<double>(child.peakKiB) / 1024.0, lastLine(dir / "err.txt").c_str());
      std::fflush(stdout);
    }
    if (!keep) fs::remove_all(dir);
  }
  if (!keep) fs::remove_all(root);
  return 0;
}
