// The blob surface on its own: generated components branching as the
// generator's trees do (chains of overlapping spheres that fork and thin
// out, one colour file a depth), each colour's surface extracted in turn
// with 1 and with all workers. Each case runs in a child
// process, so the peak memory is the extraction's; the triangles go to a
// sink that only counts them and folds their bits into a checksum, which
// must be the same for every worker count.
//
//   blob_bench [--components N]... [--detail D] [--runs R]

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blob/blob_surface.h"
#include "run/blob_memory.h"

namespace {

using morwenth::BlobComponent;
using morwenth::BlobTriangle;

// A small fixed generator, so every run grows the same tree.
struct Lcg {
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  double next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

struct Branch {
  double x, y, z;     // start
  double dx, dy, dz;  // unit direction
  int depth;
};

// The generator gives each depth of the tree its colour file and its
// thickness: thinner further out, down to a floor.
int colourOf(int depth) { return depth % 8; }
double radiusOf(int depth) { return std::max(0.15, 0.51 * std::pow(0.8, depth)); }

// A unit vector at `turn` from the direction d, turned `spin` around it.
void tilted(const Branch& b, double turn, double spin, double out[3]) {
  // Two unit vectors across d: u from d x (0, 0, 1) (or the x axis when d is
  // along z), v = d x u.
  double u[3] = {b.dy, -b.dx, 0};
  const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1]);
  if (ul < 1e-9) {
    u[0] = 1, u[1] = 0;
  } else {
    u[0] /= ul, u[1] /= ul;
  }
  const double v[3] = {b.dy * u[2] - b.dz * u[1], b.dz * u[0] - b.dx * u[2], b.dx * u[1] - b.dy * u[0]};
  const double d[3] = {b.dx, b.dy, b.dz};
  const double a = std::sin(turn) * std::cos(spin), c = std::cos(turn), e = std::sin(turn) * std::sin(spin);
  for (int i = 0; i < 3; ++i) out[i] = a * u[i] + c * d[i] + e * v[i];
}

// Branches of spheres 0.72 radii apart (as the generator spaces them),
// each forking into two or three, breadth first, until `count` components
// are made; by colour, as the generator's files hold them.
std::vector<std::vector<BlobComponent>> growTree(std::size_t count) {
  std::vector<std::vector<BlobComponent>> colours(8);
  std::size_t made = 0;
  Lcg random;
  std::vector<Branch> queue{{0, 0, 0, 0, 1, 0, 0}};
  for (std::size_t at = 0; made < count; ++at) {
    const Branch b = queue[at];
    const double r = radiusOf(b.depth);
    const int spheres = 4 + static_cast<int>(random.next() * 6);
    double x = b.x, y = b.y, z = b.z;
    for (int i = 0; i < spheres && made < count; ++i, ++made) {
      colours[colourOf(b.depth)].push_back(
          {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(r), 1.0f});
      x += 0.72 * r * b.dx;
      y += 0.72 * r * b.dy;
      z += 0.72 * r * b.dz;
    }
    const int forks = 2 + static_cast<int>(random.next() * 2);
    for (int f = 0; f < forks; ++f) {
      double d[3];
      tilted(b, 0.4 + random.next() * 0.5, random.next() * 6.283185307179586, d);
      queue.push_back({x, y, z, d[0], d[1], d[2], b.depth + 1});
    }
  }
  return colours;
}

struct Counting : morwenth::BlobSink {
  std::uint64_t triangles = 0;
  std::uint64_t sum = 1469598103934665603ull;
  void take(std::span<const BlobTriangle> batch) override {
    triangles += batch.size();
    // Cheap enough not to hold the workers up: the sink runs on one at a time.
    for (const BlobTriangle& t : batch) {
      std::uint64_t bits[9];
      std::memcpy(bits, &t, sizeof bits);
      for (const std::uint64_t b : bits) sum = (sum + b) * 0x9E3779B97F4A7C15ull;
    }
  }
};

struct Result {
  double seconds = 0;
  double megabytes = 0;
  std::uint64_t triangles = 0;
  std::uint64_t sum = 0;
};

// One extraction in a child process: its time, peak memory and output.
Result runChild(std::size_t components, int detail, int workers) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeEnds[0]);
    const std::vector<std::vector<BlobComponent>> tree = growTree(components);
    Counting sink;
    morwenth::Workers w;
    w.count = workers;
    const auto start = std::chrono::steady_clock::now();
    for (const std::vector<BlobComponent>& colour : tree)
      morwenth::extractBlobSurface(colour, detail, w, sink, morwenth::kBlobMemory);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.triangles = sink.triangles;
    r.sum = sink.sum;
    if (write(pipeEnds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
    _exit(0);
  }
  close(pipeEnds[1]);
  Result r;
  if (read(pipeEnds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) std::exit(1);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  int detail = morwenth::kDefaultBlobDetail;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string word = argv[i];
    if (word == "--components") sizes.push_back(std::strtoul(argv[i + 1], nullptr, 10));
    if (word == "--detail") detail = std::atoi(argv[i + 1]);
    if (word == "--runs") runs = std::atoi(argv[i + 1]);
  }
  if (sizes.empty()) sizes = {10000, 100000};
  const int all = morwenth::workerCountFrom(std::getenv("MORWENTH_THREADS"));
  std::printf("%12s %8s %10s %12s %10s %s\n", "components", "workers", "seconds", "triangles", "peak MB", "checksum");
  for (const std::size_t n : sizes) {
    for (const int workers : {1, all}) {
      std::vector<double> times;
      Result r;
      for (int k = 0; k < runs; ++k) {
        r = runChild(n, detail, workers);
        times.push_back(r.seconds);
      }
      std::sort(times.begin(), times.end());
      std::printf("%12zu %8d %10.3f %12llu %10.1f %016llx\n", n, workers, times[times.size() / 2],
                  static_cast<unsigned long long>(r.triangles), r.megabytes, static_cast<unsigned long long>(r.sum));
      std::fflush(stdout);
    }
  }
  return 0;
}
