// Peak memory on files whose lines no reader takes: a data file (and a
// generator file) of one line without an end, and files of nothing but NUL
// bytes, each 300 MB, with one worker and with all. The goal: at most 64
// MiB whatever the worker count. Each run must end as one thread ends it:
// the long line with its cause line (exit 1), the NULs as an empty file.
//
//   long_lines_bench [--mb N] [--keep]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_kit.h"

namespace {

using namespace bench;

// `mb` megabytes of `fill` (a short pattern repeated) without a line end.
void writeFilled(const fs::path& path, long mb, const std::string& fill) {
  OutFile out(path);
  std::string block;
  while (block.size() < (1u << 20)) block += fill;
  block.resize(1u << 20);
  for (long i = 0; i < mb; ++i) std::fwrite(block.data(), 1, block.size(), out.file);
}

std::string lastLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

struct Case {
  const char* label;
  const char* dir;
  const char* input;
  std::string fill;
  std::vector<std::string> words;
  int status;  // as one thread ends it
};

}  // namespace

int main(int argc, char** argv) {
  long mb = 300;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mb" && i + 1 < argc)
      mb = std::atol(argv[++i]);
    else if (a == "--keep")
      keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--mb N] [--keep]\n", argv[0]);
      return 2;
    }
  }
  const fs::path root = makeBenchRoot();
  std::printf("Making %ld MB files in %s ...\n", mb, root.c_str());
  std::fflush(stdout);
  const Case cases[] = {
      {"polygon data, one line", "ray-line", "hills.ray", "1.5 2.25 -3 ", {"vivid"}, 1},
      {"polygon data, NULs", "ray-nul", "hills.ray", std::string(1, '\0'), {"vivid"}, 0},
      {"triangle data, one line (mesh)", "raw-line", "hills.raw", "1 2 3 4 5 6 7 8 9 ", {"2", "-mesh"}, 1},
      {"triangle data, NULs (mesh)", "raw-nul", "hills.raw", std::string(1, '\0'), {"2", "-mesh"}, 0},
      {"generator file, one line", "vol-line", "output.inc", "object { l_base } ", {"vivid"}, 1},
  };
  std::printf("%-32s %8s %7s %8s %8s  %s\n", "file", "workers", "status", "seconds", "peak MB",
              "last line of standard error");
  for (const Case& c : cases) {
    const fs::path dir = root / c.dir;
    fs::create_directories(dir);
    Extent extent;
    extent.take(-10, -10, 0);
    extent.take(10, 10, 20);
    writeInfo(dir, c.input == std::string("output.inc") ? "tree.vol" : c.input, extent);
    writeCommon(dir);
    writeFilled(dir / c.input, mb, c.fill);
    for (int count : {1, cores()}) {
      ::setenv("MORWENTH_THREADS", std::to_string(count).c_str(), 1);
      const Child child = runMorWenth(dir, c.words, MORWENTH_BINARY, c.status, dir / "err.txt");
      std::printf("%-32s %8d %7d %8.3f %8.1f  %s\n", c.label, count, c.status, child.seconds,
                  static_cast<double>(child.peakKiB) / 1024.0, lastLine(dir / "err.txt").c_str());
      std::fflush(stdout);
    }
    fs::remove(dir / c.input);
  }
  if (!keep) fs::remove_all(root);
  return 0;
}
