#ifndef MORWENTH_POV_MESH_WRITER_H_
#define MORWENTH_POV_MESH_WRITER_H_

// One triangle of a data file as a triangle of a POV-Ray mesh: the corners
// cut as the patches cut them, written in POV-Ray's axes (the viewer's
// second and third exchanged, as the camera is), one line a triangle. This
// is the hot path of the mesh road, so a line is laid out in one piece of
// memory and no number allocates.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "surface/corner_forms.h"
#include "surface/surface_triangle.h"
#include "text/text_file.h"

namespace morwenth {

// The name of the mesh the include file declares and the scene shows.
constexpr char kMeshName[] = "Surface";

// The texture a colour-map entry becomes: "Colour_17".
std::string colourTextureName(int colourIndex);

// Where the triangles go, and what has been seen on the way.
struct MeshOutput {
  MeshOutput(TextWriter& to, bool byColour, bool smoothed) : out(to), textured(byColour), smooth(smoothed) {}
  // A piece's, written as `like` writes.
  MeshOutput(TextWriter& to, const MeshOutput& like) : MeshOutput(to, like.textured, like.smooth) {}
  TextWriter& out;
  bool textured = false;         // with a map: each triangle names its colour's texture
  bool smooth = false;           // -smooth: smooth triangles with each corner's normal
  bool opened = false;           // the mesh's first line is written
  std::array<bool, 256> used{};  // colours named by a triangle
  std::uint64_t triangleCount = 0;
  std::uint64_t degenerateCount = 0;
  CornerForms forms;
  CornerForms normalForms;
};

// Writes the triangle, the mesh's first line before the first one, or
// counts it as degenerate (left out as the patches leave it out).
void writeTriangle(MeshOutput& to, const SurfaceTriangle& t);

// A piece's mesh lines (see TextPass): the piece's counts cleared before
// it (its first line is the join's to write), then joined after the lines
// before it, the mesh's first line ahead of the first triangle of all.
void clearCounts(MeshOutput& piece);
void joinPiece(MeshOutput& to, const MeshOutput& piece, std::string_view text);

// The mesh's first line, written before its first triangle.
void openMesh(MeshOutput& to);

// Closes the mesh (with `texture` for every triangle when there is no map),
// then the count line. A file without triangles declares no mesh, since
// POV-Ray takes no empty one.
void closeMesh(MeshOutput& to, std::string_view texture);

}  // namespace morwenth

#endif  // MORWENTH_POV_MESH_WRITER_H_
