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

#include <fcntl.h>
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
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Options {
  long triangles = 1000000;
  int runs = 5;
  bool keep = false;
};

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
std::string decimal(double v) {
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

Corner corner(long i, long j, long cells, Extent& extent) {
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

void writeInfo(const fs::path& dir, const std::string& dataName, const Extent& e) {
  OutFile out(dir / "info.txt");
  auto line = [&](const std::string& text) { std::fprintf(out.file, "%s\r\n", text.c_str()); };
  auto point = [&](const double* v) { return decimal(v[0]) + " " + decimal(v[1]) + " " + decimal(v[2]) + ")"; };
  line("Data file    : " + dataName + ")");
  for (const char* text : {"Vertices     : 0", "Polygons     : 0", "Mode         : shaded", "Light        : on",
                           "Back faces   : shown", "Palette      : default", "Background   : black",
                           "Window       : 640 480"})
    line(text);
  line("Zoom factor: 1");
  for (const char* text : {"Rotation     : 0 0 0", "Translation  : 0 0 0", "Scale        : 1",
                           "Perspective  : on", "Clipping     : off", "Grid         : off"})
    line(text);
  line("Object name  : " + dataName + ")");
  line("Extent of the object");
  line("Minimum      : " + point(e.min));
  line("Maximum      : " + point(e.max));
  for (const char* text : {"Centre       : 0 0 0)", "Radius       : 15", "Camera", "Projection   : central",
                           "Eye distance : 40"})
    line(text);
  line("View width : 1.2");
  line("From         : 12.5 -30.25 18.125)");
  line("At           : 0 0 0)");
  line("Up           : 0 0 1)");
  line("Light from   : 1 1 1)");
  line("End of info");
}

void writeCommon(const fs::path& dir) {
  OutFile cfg(dir / "morwenth.cfg");
  std::fprintf(cfg.file, "%s/\r\n", dir.c_str());
  OutFile map(dir / "hills.map");
  for (int i = 1; i <= 255; ++i) std::fprintf(map.file, "%d %d %d\r\n", i, (i * 7) % 256, 255 - i);
}

void makeInputs(const fs::path& root, long triangles) {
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
    writeInfo(ray, "hills.ray", extent);
  }
  {
    Extent extent;
    OutFile out(raw / "hills.raw");
    eachTriangle(triangles, extent, [&](const Corner& a, const Corner& b, const Corner& c) {
      std::fprintf(out.file, "%s %s %s %s %s %s %s %s %s\r\n", a.x.c_str(), a.y.c_str(), a.z.c_str(),
                   b.x.c_str(), b.y.c_str(), b.z.c_str(), c.x.c_str(), c.y.c_str(), c.z.c_str());
    });
    writeInfo(raw, "hills.raw", extent);
  }
  writeCommon(ray);
  writeCommon(raw);
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Child {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time: less shaken by other load than the wall clock
  long peakKiB = 0;
};

double cpuOf(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Child runMorWenth(const fs::path& dir, const std::vector<std::string>& words) {
  std::vector<std::string> argv = {MORWENTH_BINARY};
  argv.insert(argv.end(), words.begin(), words.end());
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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
  Child child{seconds(start), cpuOf(usage), usage.ru_maxrss};
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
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
Copy copyFile(const fs::path& from, const fs::path& to) {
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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Case {
  const char* label;
  const char* kind;  // "ray" or "raw"
  std::vector<std::string> words;
  const char* against = nullptr;  // the label of the ViVid case a mesh case is measured against
};

// The scene and the object file a case writes.
bool isMesh(const Case& c) { return std::find(c.words.begin(), c.words.end(), "-mesh") != c.words.end(); }
fs::path sceneOf(const Case& c, const fs::path& dir) { return dir / (isMesh(c) ? "hills.pov" : "hills.v"); }
fs::path objectOf(const Case& c, const fs::path& dir) { return dir / (isMesh(c) ? "hills.inc" : "hills.vo"); }

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--triangles" && i + 1 < argc) o.triangles = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc) o.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--keep") o.keep = true;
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
  std::string pattern = (fs::temp_directory_path() / "morwenth-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = pattern;
  std::printf("Making %ld triangles as polygon and triangle data in %s ...\n", options.triangles, root.c_str());
  std::fflush(stdout);
  makeInputs(root, options.triangles);

  const Case cases[] = {
      {"polygon data, vivid", "ray", {"vivid"}},
      {"polygon data, 2 -mesh", "ray", {"2", "-mesh"}, "polygon data, vivid"},
      {"polygon data, -crc hills.map vivid", "ray", {"-crc", "hills.map", "vivid"}},
      {"polygon data, -crc hills.map 2 -mesh", "ray", {"-crc", "hills.map", "2", "-mesh"},
       "polygon data, -crc hills.map vivid"},
      {"triangle data, vivid", "raw", {"vivid"}},
      {"triangle data, 2 -mesh", "raw", {"2", "-mesh"}, "triangle data, vivid"},
      {"triangle data, -crc hills.map vivid", "raw", {"-crc", "hills.map", "vivid"}},
      {"triangle data, -crc hills.map 2 -mesh", "raw", {"-crc", "hills.map", "2", "-mesh"},
       "triangle data, -crc hills.map vivid"},
      {"triangle data, -smooth vivid", "raw", {"-smooth", "vivid"}},
      {"triangle data, 2 -mesh -smooth", "raw", {"2", "-mesh", "-smooth"}, "triangle data, -smooth vivid"},
  };
  std::printf("%-38s %7s %7s %8s %11s %8s %8s %6s %7s %7s %6s %7s %7s\n", "road", "in MB", "out MB", "seconds",
              "triangles/s", "out MB/s", "copy s", "ratio", "cpu s", "copy", "ratio", "peak MB", "/vivid");
  std::map<std::string, double> cpuOfCase;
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
    char against[16] = "";
    if (c.against != nullptr && cpuOfCase.count(c.against) != 0 && cpuOfCase[c.against] > 0)
      std::snprintf(against, sizeof against, "%.2f", sc / cpuOfCase[c.against]);
    std::printf("%-38s %7.1f %7.1f %8.3f %11.0f %8.1f %8.3f %6.2f %7.3f %7.3f %6.2f %7.1f %7s\n", c.label,
                static_cast<double>(fs::file_size(input)) / 1e6, outBytes / 1e6, s,
                static_cast<double>(options.triangles) / s, outBytes / 1e6 / s, k, s / k, sc, kc,
                kc > 0 ? sc / kc : 0.0, static_cast<double>(peak) / 1024.0, against);
    std::fflush(stdout);
  }
  std::printf("(medians of %d runs; copy: the object file read and written once, between the runs; "
              "cpu: user and system seconds of each; /vivid: a mesh case's cpu seconds over those of its ViVid case)\n",
              options.runs);
  if (!options.keep) fs::remove_all(root);
  return 0;
}
