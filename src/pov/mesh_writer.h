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

#include "surface/corner_forms.h"
#include "surface/corner_normals.h"
#include "surface/triangle.h"
#include "text/text_file.h"

namespace morwenth {

// The name of the mesh the include file declares and the scene shows.
constexpr char kMeshName[] = "Surface";

// The texture a colour-map entry becomes: "Colour_17".
std::string colourTextureName(int colourIndex);

// Where the triangles go, and what has been seen on the way.
struct MeshOutput {
  MeshOutput(TextWriter& to, bool byColour) : out(to), textured(byColour) {}
  TextWriter& out;
  bool textured = false;                  // with a map: each triangle names its colour's texture
  const CornerNormals* smooth = nullptr;  // -smooth: smooth triangles with each corner's normal
  bool opened = false;                    // the mesh's first line is written
  std::array<bool, 256> used{};           // colours named by a triangle
  std::uint64_t triangleCount = 0;
  std::uint64_t degenerateCount = 0;
  CornerForms forms;
  CornerForms normalForms;
};

// Cuts the triangle and writes it, the mesh's first line before the first
// one, or counts it as degenerate (left out as the patches leave it out).
void writeMeshTriangle(MeshOutput& to, const Triangle& t, int colourIndex);

// The mesh's first line, written before its first triangle.
void openMesh(MeshOutput& to);

// Closes the mesh (with `texture` for every triangle when there is no map),
// then the count line. A file without triangles declares no mesh, since
// POV-Ray takes no empty one.
void closeMesh(MeshOutput& to, std::string_view texture);

}  // namespace morwenth

#endif  // MORWENTH_POV_MESH_WRITER_H_
