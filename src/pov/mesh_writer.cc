/*
 * Lays out triangles as lines of a mesh and keeps the counts and used colours that belong to them.
 * Written directly, the first triangle with a normal opens the mesh; written in pieces, each piece
 * starts from clearCounts and joinPiece merges its text and tallies. closeMesh comes last, when
 * the total is final.
 */
#include "pov/mesh_writer.h"

#include <string_view>

#include "surface/surface_totals.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

// Room for one line: the texts and at most eighteen print forms.
constexpr std::size_t kLineRoom = 128 + 18 * (kFormRoom + 2);

// "<x ,z ,y >": a point of the viewer in POV-Ray's axes.
char* putPoint(CornerForms& forms, char* out, const Point3& v) {
  *out++ = '<';
  out = putCornerForm(forms, out, v.x);
  *out++ = ',';
  out = putCornerForm(forms, out, v.z);
  *out++ = ',';
  out = putCornerForm(forms, out, v.y);
  *out++ = '>';
  return out;
}

// " texture { Colour_17 } }" for every entry, made once.
const std::array<std::string, 256>& textureEnds() {
  static const std::array<std::string, 256> ends = [] {
    std::array<std::string, 256> e;
    for (int i = 0; i < 256; ++i) e[static_cast<std::size_t>(i)] = " texture { " + colourTextureName(i) + " } }";
    return e;
  }();
  return ends;
}

}  // namespace

std::string colourTextureName(int colourIndex) { return "Colour_" + std::to_string(colourIndex); }

void writeTriangle(MeshOutput& to, const SurfaceTriangle& t) {
  if (!t.normal) {
    ++to.degenerateCount;
    return;
  }
  if (!to.opened) openMesh(to);
  // The fullest line is a smooth triangle: three corners and three normals of three numbers each,
  // which makes the 18 forms that kLineRoom allows for.
  char line[kLineRoom];
  char* end = putText(line, to.smooth ? " smooth_triangle { " : " triangle { ");
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) *end++ = ',';
    end = putPoint(to.forms, end, t.written.v[i]);
    if (to.smooth) {
      *end++ = ',';
      // The normal goes through the same exchange of axes as its corner, so both stay in one
      // coordinate system.
      end = putPoint(to.normalForms, end, t.corners[i]);
    }
  }
  if (to.textured) {
    // Indexes two tables of 256 entries without a check, so the colour must lie in 0 to 255.
    const auto index = static_cast<std::size_t>(t.colour);
    end = putText(end, textureEnds()[index]);
    to.used[index] = true;
  } else {
    end = putText(end, " }");
  }
  to.out.line(std::string_view(line, static_cast<std::size_t>(end - line)));
  ++to.triangleCount;
}

void clearCounts(MeshOutput& piece) {
  // Marking the piece as opened keeps writeTriangle from putting the mesh's first line into its
  // text.
  piece.opened = true;
  piece.used.fill(false);
  piece.triangleCount = piece.degenerateCount = 0;
}

void joinPiece(MeshOutput& to, const MeshOutput& piece, std::string_view text) {
  // Tests the count because piece.opened is true even for a piece that holds only degenerate
  // triangles.
  if (piece.triangleCount > 0 && !to.opened) openMesh(to);
  to.out.putFinished(text);
  to.triangleCount += piece.triangleCount;
  to.degenerateCount += piece.degenerateCount;
  for (std::size_t i = 0; i < to.used.size(); ++i) to.used[i] = to.used[i] || piece.used[i];
}

void openMesh(MeshOutput& to) {
  to.out.put("#declare ");
  to.out.put(kMeshName);
  to.out.line(" = mesh {");
  to.opened = true;
}

void closeMesh(MeshOutput& to, std::string_view texture) {
  if (to.opened) {
    if (!texture.empty()) {
      to.out.put(" texture { ");
      to.out.put(texture);
      to.out.line(" }");
    }
    to.out.line("}");
  }
  to.out.put("//  Number of triangles =");
  to.out.putPrint(countValue(to.triangleCount));
  to.out.endLine();
}

}  // namespace morwenth
