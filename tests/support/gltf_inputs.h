#ifndef MORWENTH_TESTS_SUPPORT_GLTF_INPUTS_H_
#define MORWENTH_TESTS_SUPPORT_GLTF_INPUTS_H_

// Small generated inputs for the glTF road's tests: a viewer's info.txt
// beside a data file or a generator file, and the cases every glTF check
// runs (degenerate triangles, empty files, map colours at both ends, leaves
// without area, lines output.pov cannot hold, branches and blobs whose
// numbers would pass the range of a single).

#include <functional>
#include <string>
#include <vector>

#include "support/glb_reader.h"
#include "support/scratch.h"

namespace morwenth::testkit {

// A colour map whose entry i is the display colour (i, 255 - i, 128) / 255.
std::string gradedMap();

// info.txt for `dataName` (extent -2 -3 -1 to 2 3 9, eye 1 2 3 looking at
// the origin, z up), the data file, and the graded map as hills.map.
void writeSurfaceInputs(const ScratchDir& dir, const std::string& dataName, const std::string& data);

// info.txt for tree.vol, `fileName` (output.inc or output.pov) holding
// `lines` (each ended by CR LF), and the graded map as leaves.map.
void writeLsystemInputs(const ScratchDir& dir, const std::string& fileName, const std::vector<std::string>& lines);

// info.txt for tree.vol and the blob colour files: `files[i]` as
// output<i>.inc (each line ended by CR LF); fewer than eight leave the
// last ones missing.
void writeBlobInputs(const ScratchDir& dir, const std::vector<std::vector<std::string>>& files);
// A blob component line as the generator writes it.
std::string blobLine(double x, double y, double z, double radius, double strength);

// A generator branch line and leaf line.
std::string branchLine(const std::string& scale, const std::string& rotate1, const std::string& rotate2,
                       const std::string& translate, int colour);
std::string leafLine(const std::string& a, const std::string& b, const std::string& c, int colour);

struct GltfCase {
  std::string name;
  std::string words;
  void (*make)(const ScratchDir& dir);
};

// The generated inputs every check of the glTF files runs.
const std::vector<GltfCase>& generatedGltfCases();

// Checks (as the running test's failures) that the file's camera is the
// camera block of the POV-Ray scene `povScene`: the same eye, view towards
// the look-at point, up towards the sky, vertical field of view
// 2 atan(0.5 / direction), aspect 4:3.
void expectCameraOfScene(const GlbFile& glb, const std::string& povScene);

// Runs `words` with gltf and again with -compress, each on a fresh copy
// made by `make`, and expects the packed file to draw the plain file's
// triangles (mesh by mesh: materials and palette pixels the same, corners
// within half the position step its node scales by, normals within the
// 8-bit octahedral steps) and the same instances (see below), with both
// extensions required. The plain file is checked against the tracer's roads elsewhere.
void expectPackedAsPlain(const std::function<void(const ScratchDir&)>& make, const std::string& words,
                         const std::string& glbName);

// The packed file's instances draw the plain file's: translations within
// half the tolerance (half a step of the 14-bit grid over the box the
// instances draw), scales within what a corner leaves of it, rotations
// within 0.05 degrees, every placed corner within the tolerance and what
// that turn moves it, normals within 0.03.
void expectInstancesAsPlain(const GlbFile& plain, const GlbFile& packed);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_GLTF_INPUTS_H_
