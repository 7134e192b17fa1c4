#ifndef MORWENTH_SURFACE_SURFACE_ROAD_H_
#define MORWENTH_SURFACE_SURFACE_ROAD_H_

// The one course every surface road (ViVid patches, POV-Ray mesh, glTF)
// runs over a data file: the inputs read and checked, the console lines,
// the height pass, the colour rules, the -smooth passes, the triangles in
// pieces on the workers and the closing totals. A road gives only what it
// writes: its inputs' forms, its outputs, a part that takes one triangle at
// a time, and its closing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/idle_colouring.h"
#include "run/run.h"
#include "surface/data_pieces.h"
#include "surface/streamed_normals.h"
#include "surface/surface_triangle.h"
#include "surface/triangle.h"
#include "surface/triangle_colour.h"
#include "text/text_file.h"
#include "viewer/viewer_info.h"

namespace morwenth {

// What a road writes, as the opening names it.
struct SurfaceOutputs {
  std::vector<std::string> names;  // the files, refused where they would replace the data file
  std::string shown;               // the "Converting" line's outputs, e.g. "hills.pov + hills.inc"
  int tagColour = 0;
  std::string tag;  // e.g. "(for POV v3.7)"
};

// The closing console lines' figures.
struct SurfaceTotals {
  std::string label;  // e.g. "Total triangles :"
  std::uint64_t written = 0;
  std::uint64_t degenerate = 0;
};

// What one worker makes of a piece of the data file. `clear` comes before
// each piece.
class TrianglePart {
 public:
  virtual ~TrianglePart() = default;
  virtual void clear() = 0;
  virtual void take(const SurfaceTriangle& t) = 0;
  // After the last triangle of a piece, on the same thread.
  virtual void done() {}
};

// One pass of a road over the triangles: the pieces' parts, and how each is
// joined (in file order) to what the road writes.
class TrianglePass {
 public:
  virtual ~TrianglePass() = default;
  virtual std::unique_ptr<TrianglePart> makePart() = 0;
  virtual void join(TrianglePart& part) = 0;
};

// The data file as the triangle passes read it, once the height pass and
// the -smooth passes are done.
struct SurfaceData {
  Run& run;
  TriangleSource source;
  CornerForm corners;  // the road's, for the writing pass and the -smooth passes alike
  const std::string& fileName;
  const DataScan& scan;
  const ColourRules& rules;
  // Under -smooth: the corners' normals, read back in file order.
  const StreamedNormals* normals = nullptr;
  TextReader reader;
  bool read = false;  // a pass has read it: the next one opens it again
};

// One pass over every triangle of the data file, its progress shown, on
// the run's workers.
void runTrianglePass(SurfaceData& data, TrianglePass& pass);

// The road's own part of the course.
class SurfaceRoad {
 public:
  // How the colouring words weigh on this road, for either data file.
  SurfaceRoad(ColourRoad polygons, ColourRoad triangles) : polygonColouring(polygons), triangleColouring(triangles) {}
  virtual ~SurfaceRoad() = default;
  const ColourRoad polygonColouring, triangleColouring;
  // Reads the colour map (when one is named) and the info, as this road
  // reads them; the info lives as long as the road.
  virtual const ViewerInfo& readInputs(Run& run) = 0;
  virtual SurfaceOutputs outputs() const = 0;
  // Creates the outputs and writes what comes before the triangles.
  virtual void createOutputs(Run& run) = 0;
  // The colour rules from the height pass's range.
  virtual ColourRules colourRules(const Run& run, const HeightRange& heights, TriangleSource source) const = 0;
  // How the road writes the corners; the normals (flat and -smooth) are
  // made from the corners so written, and -smooth shares a corner between
  // triangles whose written corners are the same.
  virtual CornerForm cornerForm() const { return CornerForm::cut; }
  // Whether "Smoothing......" is shown without -smooth too.
  virtual bool smoothingLineAlways() const { return false; }
  // Every triangle written, in one pass or more.
  virtual void writeTriangles(SurfaceData& data) = 0;
  // Closes and completes the outputs.
  virtual SurfaceTotals close(Run& run) = 0;
};

// The whole course, "Done!" held at its end.
void convertSurface(Run& run, TriangleSource source, SurfaceRoad& road);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_SURFACE_ROAD_H_
