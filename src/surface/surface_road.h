#ifndef MORWENTH_SURFACE_SURFACE_ROAD_H_
#define MORWENTH_SURFACE_SURFACE_ROAD_H_

// The one course every surface road (ViVid patches, POV-Ray mesh, glTF)
// runs over a data file: the inputs read and checked, the console lines,
// the height pass, the colour rules, the -smooth pass, the triangles in
// pieces on the workers and the closing totals. A road gives only what it
// writes: its inputs' forms, its outputs, a part that takes one triangle at
// a time, and its closing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/idle_colouring.h"
#include "run/run.h"
#include "surface/corner_normals.h"
#include "surface/data_pieces.h"
#include "surface/streamed_normals.h"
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

// What one worker makes of a piece of the data file, or the one thread of
// the whole of it. `clear` comes before each piece.
class TrianglePart {
 public:
  virtual ~TrianglePart() = default;
  virtual void clear() = 0;
  // A triangle as read, with its colour-map entry (worked out before it is
  // cut, so a colour rule's fault comes first).
  virtual void take(const Triangle& t, int colour) = 0;
  // After the last triangle of a piece (or of the whole file), on the same
  // thread.
  virtual void done() {}
  // Before a piece's first triangle (before clear), where the piece starts
  // in the file; 0 for the whole file on one thread.
  virtual void startAt(std::uint64_t /*offset*/) {}
};

// One pass of a road over the triangles: the pieces' parts, and how each is
// joined (in file order) to what the road writes.
class TrianglePass {
 public:
  virtual ~TrianglePass() = default;
  virtual std::unique_ptr<TrianglePart> makePart() = 0;
  // The part that takes every triangle when the pass runs on one thread.
  virtual TrianglePart& whole() = 0;
  virtual void join(TrianglePart& part) = 0;
};

// The data file as the triangle passes read it, once the height pass and
// the -smooth pass are done.
struct SurfaceData {
  Run& run;
  TriangleSource source;
  const std::string& fileName;
  const DataScan& scan;
  const ColourRules& rules;
  const CornerNormals* smooth;  // under -smooth: the corners' normals
  TextReader reader;
  bool read = false;  // a pass has read it: the next one opens it again
  // Under -smooth, for a road that streams its normals, in place of
  // `smooth` when the table would pass the run's budget.
  const StreamedNormals* streamed = nullptr;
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
  // Whether "Smoothing......" is shown without -smooth too.
  virtual bool smoothingLineAlways() const { return false; }
  // Whether its parts can take -smooth's normals streamed (see
  // StreamedNormals), so that a large file's table need not fit the budget.
  virtual bool streamsNormals() const { return false; }
  // Every triangle written, in one pass or more.
  virtual void writeTriangles(SurfaceData& data) = 0;
  // Closes and commits the outputs.
  virtual SurfaceTotals close(Run& run) = 0;
};

// The whole course, "Done!" held at its end.
void convertSurface(Run& run, TriangleSource source, SurfaceRoad& road);

}  // namespace morwenth

#endif  // MORWENTH_SURFACE_SURFACE_ROAD_H_
