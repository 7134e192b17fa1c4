#ifndef MORWENTH_TESTS_SUPPORT_CLIENT_SCENES_H_
#define MORWENTH_TESTS_SUPPORT_CLIENT_SCENES_H_

// A glTF file and POV-Ray's picture of the same directory, for the tests that
// open the file in outside readers and compare what they draw with what the
// tracer draws.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/outline_mask.h"
#include "support/scratch.h"

namespace morwenth::testkit {

constexpr int kClientWidth = 320, kClientHeight = 240;

// A bundled example's command line.
struct RunLine {
  std::string example;
  std::string words;
};

void PrintTo(const RunLine& line, std::ostream* out);

// Every command line of the bundled examples that holds the word `word`.
std::vector<RunLine> bundledLinesWith(const std::string& word);

// A test name made of the line's letters and digits.
std::string caseName(const RunLine& line, std::size_t index);

// The POV-Ray command line that draws what a gltf command line writes: the
// same words for reading, cutting and colouring, the POV-Ray target (the
// mesh for data files) instead of glTF.
std::string povrayTwin(const std::string& gltfLine, bool data);

// The one .glb file in `dir`, or empty (a failure of the running test
// when there is none or more than one).
std::filesystem::path onlyGlb(const std::filesystem::path& dir);

struct TwinRender {
  std::filesystem::path glb;  // empty when the gltf run wrote none
  std::string twin;           // the POV-Ray command line
  Outline povray;             // its outline, empty when POV-Ray failed
};

// Runs `gltfLine` in `dir`, then its POV-Ray twin, and renders the twin's
// scene (the mesh scene for data files, nodewick.pov for the generator's
// files) at the clients' size. Failures are reported to the running test.
TwinRender convertWithTwin(const ScratchDir& dir, const std::string& gltfLine);

// The straight outline at least 0.9 of POV-Ray's by intersection over union;
// where POV-Ray's picture is unlike its mirror image (always, when
// `asymmetric`) it must also match clearly better than the mirrored one.
void expectPovraysOutline(const OutlineMatch& match, bool asymmetric);

// The object as bright as POV-Ray draws it, within a factor of 1.4 on the
// mean, with no more black or white-out pixels than POV-Ray has (5% of
// the object's pixels spare): neither unlit nor burnt out.
void expectLitAsPovray(const Outline& seen, const Outline& povray);

// The whole object in view: neither lost, nor filling the frame, nor cut
// off by its border.
void expectInView(const Outline& outline);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_CLIENT_SCENES_H_
