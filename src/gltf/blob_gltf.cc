#include "gltf/blob_gltf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/warnings.h"
#include "blob/blob_component.h"
#include "blob/blob_surface.h"
#include "glb/meshopt_pack.h"
#include "gltf/gltf_view.h"
#include "gltf/scene_colours.h"
#include "run/blob_memory.h"
#include "run/converting_lines.h"
#include "run/idle_colouring.h"
#include "run/word_table.h"
#include "text/number_text.h"
#include "text/progress.h"

namespace morwenth {

namespace {

// The finish of the POV-Ray road's blob blocks: ambient 0.3 diffuse 0.7 phong 1.
constexpr Look kBlobLook{0.3f, 0.4f, 0};

constexpr char kPastTheFile[] =
    "the surfaces would pass 4 GiB, which a .glb cannot hold (a smaller -detail makes fewer triangles)";

// Puts a colour's triangles in its geometry as they come, turned into
// glTF's axes (z turned over, and with it the corner order).
struct GeometrySink : BlobSink {
  GeometrySink(GlbWriter& to, int into, CountProgress& shown) : glb(to), geometry(into), progress(shown) {}
  void take(std::span<const BlobTriangle> triangles) override {
    progress.add(triangles.size());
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
  int geometry;
  CountProgress& progress;
  VertexBlock block;
};

// What the file, and with -compress the memory that packs it, can still
// take: each colour's surface is bounded before it is made and held against
// what the colours before it left (the plain file streams its lists, so
// only the file bounds it; -compress is held to what packing each surface
// whole would take, and keeping every packed one until the file is
// written, which the streamed packing stays below).
struct SurfaceRoom {
  SurfaceRoom(const Run& run, GlbWriter& to, std::string name, const VertexForm& of)
      : glb(to),
        glbName(std::move(name)),
        form(of),
        mostData(run.glbDataBytes),
        mostMemory(run.options.compress ? run.blobMemoryBytes : 0) {}

  bool fileFits(const BlobSurfaceSize& s) const {
    return glb.dataBytes() + listBytes(form, s.vertices, 3 * s.triangles) <= mostData;
  }
  bool memoryFits(const BlobSurfaceSize& s) const {
    if (mostMemory == 0) return true;
    const PackMemory m = packMemory(s.vertices, 3 * s.triangles, form.normals, form.palette);
    return kept + m.kept + std::max(working, m.working) <= mostMemory;
  }
  BlobSurfaceLimit limit(int geometry) const {
    BlobSurfaceLimit l;
    l.partCorners = glb.partCorners(geometry);
    l.fits = [this](const BlobSurfaceSize& s) { return fileFits(s) && memoryFits(s); };
    l.refuse = [this](const BlobSurfaceSize& s) {
      if (!fileFits(s)) outputFault(glbName, kPastTheFile);
      outputFault(glbName, "the surfaces would take more than " + memoryText(mostMemory) +
                               " of memory to pack with -compress (a smaller -detail makes fewer triangles; "
                               "without -compress they are written as they come)");
    };
    return l;
  }
  // The colour's surface as made.
  void took(int geometry) {
    const GeometryCounts c = glb.counts(geometry);
    const PackMemory m = packMemory(c.vertices, c.indices, form.normals, form.palette);
    kept += m.kept;
    working = std::max(working, m.working);
  }

  GlbWriter& glb;
  std::string glbName;
  VertexForm form;
  std::uint64_t mostData, mostMemory;   // mostMemory 0: no bound on it
  std::uint64_t kept = 0, working = 0;  // of the colours made, as the packing will hold them
};

int detailOf(const RunOptions& options) { return options.blobDetail > 0 ? options.blobDetail : kDefaultBlobDetail; }

// One colour file, open, into its geometry; then closed.
void putColourBlob(Run& run, TextReader& source, GlbWriter& glb, SurfaceRoom& room, int geometry) {
  std::vector<BlobComponent> components;
  {
    run.setReading(source.name());
    PassProgress progress(run.console, source);
    LineNotes numbers;
    components = readBlobComponents(source, run.blobMemoryBytes, &numbers);
    addLineNotes(run.warnings, source.name(), numbers);
  }
  // The limit counts the components as they stand: no room to spare.
  components.shrink_to_fit();
  run.setStep("finding the surface of " + source.name());
  CountProgress progress(run.console, " triangles from " + source.name());
  GeometrySink sink(glb, geometry, progress);
  BlobSurfaceTotals totals;
  try {
    totals = extractBlobSurface(components, detailOf(run.options), run.workers, sink, run.blobMemoryBytes,
                                room.limit(geometry));
  } catch (const Fault& f) {
    rethrowPlaced(f, source.name(), 0);
  }
  room.took(geometry);
  if (!components.empty() && totals.triangles == 0) {
    addWarning(run.warnings, source.name() + ": the field never reaches the threshold; no surface");
  }
}

}  // namespace

void convertBlobsToGltf(Run& run, const ViewerInfo& info, const GlbCamera& camera, TextReader& first) {
  Console& con = run.console;
  noteIdleColouring(run, ColourRoad::lsystemColourFiles);
  noteIdleMap(run, ColourRoad::lsystemColourFiles);
  warnPassedOver(run, Road::gltfBlobs);
  const std::string glbName = info.baseName + ".glb";
  con.line("found multiple .inc output files");
  writeConvertingLines(con, info.dataFileName, glbName, kGltfTagColour, kGltfTag, true);
  BinaryWriter file = createBinaryOutput(run, glbName);
  GlbWriter glb(file, info.baseName, run.dir);
  if (run.options.compress) glb.compress(run.workers);
  glb.setCamera(camera);
  addViewerLights(glb, info);
  // Every colour is declared; one whose file is missing, empty or without
  // a surface leaves its geometry empty, and the writer leaves it out.
  const int mesh = glb.addMesh("Blobs");
  std::array<int, kBlobColours> geometry{};
  VertexForm form;
  form.alone = true;  // one colour file after another
  for (int colour = 0; colour < kBlobColours; ++colour) {
    geometry[colour] = glb.addGeometry(form);
    const std::string name = "col_" + std::to_string(colour);
    glb.addPrimitive(mesh, geometry[colour],
                     glb.addMaterial(materialFor(name, generatorColour(colour), kBlobLook, Faces::front)));
  }
  glb.start();
  SurfaceRoom room(run, glb, glbName, form);
  putColourBlob(run, first, glb, room, geometry[0]);
  std::string missingList;
  bool lastMissing = false;
  for (int colour = 1; colour < kBlobColours; ++colour) {
    TextReader source;
    if (tryOpenInput(run, source, colourFileName(colour))) {
      putColourBlob(run, source, glb, room, geometry[colour]);
      continue;
    }
    missingList += "(" + std::to_string(colour) + ")";
    lastMissing = colour == kBlobColours - 1;
  }
  run.setStep("writing " + glbName);
  glb.finish();
  addViewerPage(run, file, glb, info);
  file.complete();
  if (!missingList.empty()) con.line("Missing the file(s): output" + missingList + ".inc");
  con.holdLine(lastMissing ? "Done!...(could be a bad job this time....)" : "Done!");
}

}  // namespace morwenth
