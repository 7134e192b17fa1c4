#ifndef MORWENTH_TESTS_SUPPORT_VIVID_READER_H_
#define MORWENTH_TESTS_SUPPORT_VIVID_READER_H_

// A reader of ViVid's input language as far as it is known, since no ViVid a
// test can start exists: it reads a scene and what it includes the way ViVid
// would (comments, #include, #define, the blocks MorWenth writes, keyword
// abbreviations, argument counts and kinds, the geometry that stops a
// picture) and reports every problem with its file and line. It also keeps
// the camera and the points of the objects, so tests can see what the
// picture would show.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace morwenth::testkit {

using Vec3 = std::array<double, 3>;

struct VividProblem {
  std::string file;  // as the scene names it (the scene itself: its file name)
  int line = 0;
  std::string problem;
  bool missingInclude = false;  // an #include of a file that is not there
};

struct VividReading {
  std::vector<VividProblem> problems;
  std::vector<std::string> files;  // every file read, the scene first
  int studios = 0;
  // The last studio's camera (ViVid's own axes: z up).
  Vec3 from{}, at{}, up{};
  double angle = 0, aspect = 0;
  // Where the objects are: polygon and patch corners, cone ends, ring and
  // sphere centres, each moved by the transforms in force.
  std::vector<Vec3> points;

  // "file:line: problem", one a line; empty when there is none.
  std::string problemText() const;
  // True when there are problems and all are includes of missing files.
  bool onlyMissingIncludes() const;
};

// The folder of the stand-in for ViVid's own colour file color.vc, which
// ViVid would find through its library setting.
std::filesystem::path vividLibrary();

// Reads the scene `scene` with everything it includes. An include is looked
// for beside the file that names it, then in each of `library`.
VividReading readVividScene(const std::filesystem::path& scene,
                            const std::vector<std::filesystem::path>& library = {vividLibrary()});

// The ViVid scenes (".v") in `dir`, sorted by name.
std::vector<std::filesystem::path> vividScenesIn(const std::filesystem::path& dir);

// Every ViVid scene in `dir` read; the problems of all of them as text, empty
// when none has any.
std::string vividProblemsIn(const std::filesystem::path& dir);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_VIVID_READER_H_
