#ifndef MORWENTH_BENCH_BENCH_KIT_H_
#define MORWENTH_BENCH_BENCH_KIT_H_

// What the benchmarks share: the hilly surface they convert, written as
// polygon and triangle data with its info.txt and colour map; running the
// morwenth binary of the same build as a child and reading its time and
// peak memory; the copy every run is set against; medians.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

// A file written through stdio: this is the benchmark's own input, not the
// system under test.
struct OutFile {
  explicit OutFile(const fs::path& path) : file(std::fopen(path.c_str(), "wb")) {
    if (file == nullptr) {
      std::perror(path.c_str());
      std::exit(1);
    }
  }
  ~OutFile() { std::fclose(file); }
  std::FILE* file;
};

// A number with up to six decimals, trailing zeros dropped, as a viewer
// writes them.
inline std::string decimal(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

struct Extent {
  double min[3] = {1e30, 1e30, 1e30};
  double max[3] = {-1e30, -1e30, -1e30};
  void take(double x, double y, double z) {
    const double v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      min[i] = std::min(min[i], v[i]);
      max[i] = std::max(max[i], v[i]);
    }
  }
};

// The corner (i, j) of a grid of hills, with the text of each coordinate.
struct Corner {
  std::string x, y, z;
};

inline Corner corner(long i, long j, long cells, Extent& extent) {
  const double span = 20.0;
  const double x = -span / 2 + span * static_cast<double>(i) / static_cast<double>(cells);
  const double y = -span / 2 + span * static_cast<double>(j) / static_cast<double>(cells);
  const double z = 1.5 * std::sin(x * 0.7) * std::cos(y * 0.45) + 0.3 * std::sin(x * y * 0.05);
  Corner c{decimal(x), decimal(y), decimal(z)};
  extent.take(std::atof(c.x.c_str()), std::atof(c.y.c_str()), std::atof(c.z.c_str()));
  return c;
}

// Walks the triangles of a square grid, two a cell, until `count` are made.
template <typename Emit>
void eachTriangle(long count, Extent& extent, Emit emit) {
  const long cells = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(count) / 2.0)));
  long made = 0;
  for (long j = 0; j < cells && made < count; ++j) {
    for (long i = 0; i < cells && made < count; ++i) {
      const Corner a = corner(i, j, cells, extent), b = corner(i + 1, j, cells, extent);
      const Corner c = corner(i + 1, j + 1, cells, extent), d = corner(i, j + 1, cells, extent);
      emit(a, b, c);
      if (++made < count) emit(a, c, d), ++made;
    }
  }
}

// `polygons`: the count the viewer gives on line 3, as many as the data file
// holds, so a run has no count to warn about.
inline void writeInfo(const fs::path& dir, const std::string& dataName, const Extent& e, long polygons = 0) {
  OutFile out(dir / "info.txt");
  auto line = [&](const std::string& text) { std::fprintf(out.file, "%s\r\n", text.c_str()); };
  auto point = [&](const double* v) { return decimal(v[0]) + " " + decimal(v[1]) + " " + decimal(v[2]) + ")"; };
  line("Data file    : " + dataName + ")");
  line("Vertices     : " + std::to_string(3 * polygons));
  line("Polygons     : " + std::to_string(polygons));
  for (const char* text : {"Mode         : shaded", "Light        : on", "Back faces   : shown",
                           "Palette      : default", "Background   : black", "Window       : 640 480"})
    line(text);
  line("Zoom factor: 1");
  for (const char* text : {"Rotation     : 0 0 0", "Translation  : 0 0 0", "Scale        : 1", "Perspective  : on",
                           "Clipping     : off", "Grid         : off"})
    line(text);
  line("Object name  : " + dataName + ")");
  line("Extent of the object");
  line("Minimum      : " + point(e.min));
  line("Maximum      : " + point(e.max));
  for (const char* text :
       {"Centre       : 0 0 0)", "Radius       : 15", "Camera", "Projection   : central", "Eye distance : 40"})
    line(text);
  line("View width : 1.2");
  line("From         : 12.5 -30.25 18.125)");
  line("At           : 0 0 0)");
  line("Up           : 0 0 1)");
  line("Light from   : 1 1 1)");
  line("End of info");
}

// A new directory under the temporary directory for one benchmark's inputs
// and outputs; exits when none can be made.
inline fs::path makeBenchRoot() {
  std::string pattern = (fs::temp_directory_path() / "morwenth-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

inline void writeCommon(const fs::path& dir) {
  OutFile cfg(dir / "morwenth.cfg");
  std::fprintf(cfg.file, "%s/\r\n", dir.c_str());
  OutFile map(dir / "hills.map");
  for (int i = 1; i <= 255; ++i) std::fprintf(map.file, "%d %d %d\r\n", i, (i * 7) % 256, 255 - i);
}

// The cores this process may run on.
inline int cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// A directory for generator files: the info.txt of a tree and the common
// files.
inline void makeGeneratorDir(const fs::path& dir) {
  fs::create_directories(dir);
  Extent extent;
  extent.take(-10, -10, 0);
  extent.take(10, 10, 20);
  writeInfo(dir, "tree.vol", extent);
  writeCommon(dir);
}

// Branch lines as the generator writes them, the numbers varied; with
// `leaves`, a leaf line after each, in a colour of its own.
inline void makeGeneratorInput(const fs::path& dir, long lines, bool leaves = false) {
  makeGeneratorDir(dir);
  OutFile out(dir / "output.inc");
  for (long i = 0; i < lines; ++i) {
    const double a = static_cast<double>(i % 997) / 10.0, b = static_cast<double>(i % 89) * 0.37;
    std::fprintf(out.file,
                 "object { l_base scale <%s, %s, %s> rotate <0, 0, %s> rotate <0, %s, 0> translate <%s, %s, %s> "
                 "finish { t_base } pigment { col_%ld } }\r\n",
                 decimal(0.05 + b / 40).c_str(), decimal(0.4 + b / 9).c_str(), decimal(0.05 + b / 40).c_str(),
                 decimal(a - 50).c_str(), decimal(b * 9).c_str(), decimal(std::sin(a) * 8).c_str(),
                 decimal(b / 2).c_str(), decimal(std::cos(a) * 8).c_str(), i % 16);
    if (!leaves) continue;
    const double x = std::sin(a) * 8, y = b / 2 + 1, z = std::cos(a) * 8;
    std::fprintf(
        out.file, "triangle { <%s, %s, %s>, <%s, %s, %s>, <%s, %s, %s> finish { t_leaf } pigment { col_%ld } }\r\n",
        decimal(x).c_str(), decimal(y).c_str(), decimal(z).c_str(), decimal(x + 0.2).c_str(), decimal(y + 0.3).c_str(),
        decimal(z).c_str(), decimal(x).c_str(), decimal(y + 0.3).c_str(), decimal(z + 0.2).c_str(), (i * 7) % 16);
  }
}

inline void makeInputs(const fs::path& root, long triangles) {
  const fs::path ray = root / "ray", raw = root / "raw";
  fs::create_directories(ray);
  fs::create_directories(raw);
  {
    Extent extent;
    OutFile out(ray / "hills.ray");
    std::fprintf(out.file, "surface {\r\n");
    eachTriangle(triangles, extent, [&](const Corner& a, const Corner& b, const Corner& c) {
      for (const Corner* k : {&a, &b, &c})
        std::fprintf(out.file, "%s %s %s \r\n", k->x.c_str(), k->y.c_str(), k->z.c_str());
    });
    std::fprintf(out.file, "\r\n");
    writeInfo(ray, "hills.ray", extent, triangles);
  }
  {
    Extent extent;
    OutFile out(raw / "hills.raw");
    eachTriangle(triangles, extent, [&](const Corner& a, const Corner& b, const Corner& c) {
      std::fprintf(out.file, "%s %s %s %s %s %s %s %s %s\r\n", a.x.c_str(), a.y.c_str(), a.z.c_str(), b.x.c_str(),
                   b.y.c_str(), b.z.c_str(), c.x.c_str(), c.y.c_str(), c.z.c_str());
    });
    writeInfo(raw, "hills.raw", extent, triangles);
  }
  writeCommon(ray);
  writeCommon(raw);
}

inline double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Child {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time: less shaken by other load than the wall clock
  long peakKiB = 0;
  int status = 0;  // the exit status
};

inline double cpuOf(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the binary in `dir`; exits unless it ends with `expectedStatus`
// (any exit status when that is below 0). Standard error goes to
// `errorFile` when one is named.
inline Child runMorWenth(const fs::path& dir, const std::vector<std::string>& words,
                         const std::string& binary = MORWENTH_BINARY, int expectedStatus = 0,
                         const fs::path& errorFile = {}) {
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::setenv("NO_COLOR", "1", 1);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Child child{seconds(start), cpuOf(usage), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || (expectedStatus >= 0 && WEXITSTATUS(status) != expectedStatus)) {
    std::fprintf(stderr, "morwenth failed in %s (status %d)\n", dir.c_str(), status);
    std::exit(1);
  }
  return child;
}

struct Copy {
  double seconds = 0;
  double cpuSeconds = 0;
};

// The yardstick: read a file and write its bytes to a new file, through a
// buffer of the size the converter writes with.
inline Copy copyFile(const fs::path& from, const fs::path& to) {
  fs::remove(to);
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  const auto start = std::chrono::steady_clock::now();
  const int in = ::open(from.c_str(), O_RDONLY);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::perror("copy");
    std::exit(1);
  }
  std::vector<char> buffer(1 << 20);
  for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w <= 0) {
        std::perror("copy");
        std::exit(1);
      }
      done += w;
    }
  }
  ::close(in);
  ::close(out);
  const double wall = seconds(start);
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  return {wall, cpuOf(after) - cpuOf(before)};
}

// The numbers of a list such as "1000000,4000000".
inline std::vector<long> numbers(const std::string& list) {
  std::vector<long> out;
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t to = list.find(',', from);
    if (to == std::string::npos) to = list.size();
    out.push_back(std::atol(list.substr(from, to - from).c_str()));
    from = to + 1;
  }
  return out;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Medians of `runs` runs of one command line in `dir`, each followed by a
// copy of its output `output` (the yardstick; removed at once, as outputs
// run to gigabytes), and the highest peak memory.
struct RunAndCopy {
  double seconds = 0, copySeconds = 0;
  long peakKiB = 0;
};
inline RunAndCopy runAndCopy(const fs::path& dir, const std::vector<std::string>& words, const std::string& output,
                             int runs, const std::string& binary) {
  std::vector<double> times, copies;
  RunAndCopy result;
  for (int run = 0; run < runs; ++run) {
    fs::remove(dir / output);
    const Child child = runMorWenth(dir, words, binary);
    times.push_back(child.seconds);
    result.peakKiB = std::max(result.peakKiB, child.peakKiB);
    copies.push_back(copyFile(dir / output, dir / "copy.tmp").seconds);
    fs::remove(dir / "copy.tmp");
  }
  result.seconds = median(times);
  result.copySeconds = median(copies);
  return result;
}

}  // namespace bench

#endif  // MORWENTH_BENCH_BENCH_KIT_H_
