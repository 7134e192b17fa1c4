#ifndef MORWENTH_PAGE_VIEWER_PAGE_H_
#define MORWENTH_PAGE_VIEWER_PAGE_H_

// -html: NAME.html beside NAME.glb, one self-contained page that shows the
// scene when opened from disk, with no request at all: the .glb inside it
// as base64, read back from the finished file in blocks (memory flat), and
// three.js with the viewer's script inside it too, under a
// Content-Security-Policy that lets nothing else run or load. The page is
// an output of the run like the .glb, so the two are placed together or
// not at all.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/run.h"
#include "text/binary_file.h"

namespace morwenth {

// What the page says of its scene and where it orbits.
struct PageFacts {
  std::string sceneName;  // from the inputs: escaped where the page shows it
  std::uint64_t triangles = 0;
  std::uint64_t drawCalls = 0;
  std::array<double, 3> lookAt{};  // the viewer's look-at point, in glTF's axes
};

// The page's name for a .glb's ("hills.glb" gives "hills.html").
std::string pageNameFor(std::string_view glbName);

// The line that names the scene, its triangles and draw calls, as HTML.
std::string factsLine(const PageFacts& facts);

// Writes the page of `glb`, complete (all its bytes written, not yet
// completed itself), as the run's output `pageName`, and completes it into
// the run's pending outputs. Past run.comfortablePageBytes of .glb it warns
// (suggesting -compress where the file is not packed) and still writes it.
void writeViewerPage(Run& run, const BinaryWriter& glb, std::string_view pageName, const PageFacts& facts);

}  // namespace morwenth

#endif  // MORWENTH_PAGE_VIEWER_PAGE_H_
