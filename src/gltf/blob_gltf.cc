#include "gltf/blob_gltf.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/warnings.h"
#include "blob/blob_component.h"
#include "blob/blob_memory.h"
#include "blob/blob_surface.h"
#include "gltf/gltf_view.h"
#include "gltf/scene_colours.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "text/number_text.h"
#include "text/progress.h"

namespace morwenth {

namespace {

// The finish of the POV-Ray road's blob blocks: ambient 0.3 diffuse 0.7 phong 1.
constexpr Look kBlobLook{0.3f, 0.4f, 0};

// The most a corner adds to the file's lists: a vertex and an index. The
// lists are welded, so what they hold is the writer's count so far; each
// batch is counted at its most before it goes in, so a surface too big fails
// as the triangles come (before gigabytes are written in vain), and before
// the writer's own check.
constexpr std::uint64_t kMostCornerBytes = kVertexBytes + 4;

// Puts a colour's triangles in its geometry as they come, turned into
// glTF's axes (z turned over, and with it the corner order).
struct GeometrySink : BlobSink {
  GeometrySink(GlbWriter& to, std::string name, int into, std::uint64_t most, CountProgress& shown)
      : glb(to), glbName(std::move(name)), geometry(into), mostBytes(most), progress(shown) {}
  void take(std::span<const BlobTriangle> triangles) override {
    progress.add(triangles.size());
    if (glb.dataBytes() + triangles.size() * 3 * kMostCornerBytes > mostBytes) {
      outputFault(glbName, "the surfaces would pass 4 GiB, which a .glb cannot hold (a smaller -detail makes fewer "
                           "triangles)");
    }
    for (const BlobTriangle& t : triangles) {
      for (const int k : {0, 2, 1}) {
        const float* p = t.corner[k];
        const float* n = t.normal[k];
        block.put({p[0], p[1], -p[2]}, {n[0], n[1], -n[2]});
      }
    }
    glb.putVertices(geometry, block);
    block.clear();
  }
  GlbWriter& glb;
  std::string glbName;
  int geometry;
  std::uint64_t mostBytes;
  CountProgress& progress;
  VertexBlock block;
};

int detailOf(const RunOptions& options) { return options.blobDetail > 0 ? options.blobDetail : kDefaultBlobDetail; }

// One colour file, open, into its geometry; then closed.
void putColourBlob(Run& run, TextReader& source, GlbWriter& glb, const std::string& glbName, int geometry) {
  std::vector<BlobComponent> components;
  {
    run.setReading(source.name());
    PassProgress progress(run.console, source);
    LineNotes numbers;
    components = readBlobComponents(source, kBlobMemory, &numbers);
    addLineNotes(run.warnings, source.name(), numbers);
  }
  // The limit counts the components as they stand: no room to spare.
  components.shrink_to_fit();
  run.setStep("finding the surface of " + source.name());
  CountProgress progress(run.console, " triangles from " + source.name());
  GeometrySink sink(glb, glbName, geometry, run.glbDataBytes, progress);
  BlobSurfaceTotals totals;
  try {
    totals = extractBlobSurface(components, detailOf(run.options), run.workers, sink, kBlobMemory);
  } catch (const Fault& f) {
    rethrowPlaced(f, source.name(), 0);
  }
  if (!components.empty() && totals.triangles == 0) {
    addWarning(run.warnings, source.name() + ": the field never reaches the threshold; no surface");
  }
}

}  // namespace

void convertBlobsToGltf(Run& run, const ViewerInfo& info, const GlbCamera& camera, TextReader& first) {
  Console& con = run.console;
  noteIdleColouring(run, ColourRoad::lsystemColourFiles);
  noteIdleMap(run, ColourRoad::lsystemColourFiles);
  if (run.options.instances)
    addPassedOverWord(run.warnings, "-instances", "the generator's blobs are surfaces, with no branches to repeat");
  const std::string glbName = info.baseName + ".glb";
  con.line("found multiple .inc output files");
  writeConvertingLines(con, info.dataFileName, glbName, kGltfTagColour, kGltfTag, true);
  TextWriter file = createOutput(run, glbName);
  GlbWriter glb(file, info.baseName, run.dir);
  if (run.options.compress) glb.compress(run.workers);
  glb.setCamera(camera);
  addViewerLights(glb, info);
  // Every colour is declared; one whose file is missing, empty or without
  // a surface leaves its geometry empty, and the writer leaves it out.
  const int mesh = glb.addMesh("Blobs");
  std::array<int, kBlobColours> geometry{};
  for (int colour = 0; colour < kBlobColours; ++colour) {
    VertexForm form;
    form.alone = true;  // one colour file after another
    geometry[colour] = glb.addGeometry(form);
    const std::string name = "col_" + std::to_string(colour);
    glb.addPrimitive(mesh, geometry[colour], glb.addMaterial(materialFor(name, generatorColour(colour), kBlobLook)));
  }
  glb.start();
  putColourBlob(run, first, glb, glbName, geometry[0]);
  std::string missingList;
  bool lastMissing = false;
  for (int colour = 1; colour < kBlobColours; ++colour) {
    TextReader source;
    if (tryOpenInput(run, source, colourFileName(colour))) {
      putColourBlob(run, source, glb, glbName, geometry[colour]);
      continue;
    }
    missingList += "(" + std::to_string(colour) + ")";
    lastMissing = colour == kBlobColours - 1;
  }
  run.setStep("writing " + glbName);
  glb.finish();
  file.commit();
  if (!missingList.empty()) con.line("Missing the file(s): output" + missingList + ".inc");
  con.holdLine(lastMissing ? "Done!...(could be a bad job this time....)" : "Done!");
}

}  // namespace morwenth
