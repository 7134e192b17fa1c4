#include "surface/streamed_normals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// A wavy grid whose corners are shared by up to six triangles, with what
// the smoothing must tell apart: a triangle alone, two whose normals
// cancel at their shared corners, and a degenerate one that adds nothing.
std::vector<Triangle> fixture() {
  std::vector<Triangle> out;
  auto triangle = [](Point3 a, Point3 b, Point3 c) {
    Triangle t;
    t.v = {a, b, c};
    return t;
  };
  auto at = [](int i, int j) {
    return Point3{static_cast<float>(i), static_cast<float>(j), std::sin(static_cast<float>(i * 7 + j * 3)) * 0.5f};
  };
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 12; ++i) {
      out.push_back(triangle(at(i, j), at(i + 1, j), at(i, j + 1)));
      out.push_back(triangle(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)));
    }
  }
  out.push_back(triangle({50, 50, 0}, {51, 50, 0}, {50, 51, 0}));
  out.push_back(triangle({60, 0, 0}, {61, 0, 0}, {60, 1, 0}));
  out.push_back(triangle({60, 0, 0}, {60, 1, 0}, {61, 0, 0}));
  out.push_back(triangle({70, 0, 0}, {70, 0, 0}, {71, 1, 1}));
  return out;
}

// The triangles split in two pieces, as two workers would take them.
constexpr std::size_t kSecondPiece = 100;
constexpr std::uint64_t kSecondOffset = 4096;

// A piece of the triangles: [from, to) at `offset` in the data file.
struct Piece {
  std::size_t from, to;
  std::uint64_t offset;
};

std::vector<Piece> twoPieces(std::size_t triangles) {
  return {{0, kSecondPiece, 0}, {kSecondPiece, triangles, kSecondOffset}};
}

// A piece a triangle: more pieces than the summing reads the counts of at
// once.
std::vector<Piece> onePieceEach(std::size_t triangles) {
  std::vector<Piece> out;
  for (std::size_t i = 0; i < triangles; ++i) out.push_back({i, i + 1, 100 * i});
  return out;
}

// Pieces of one triangle (which meet no corner twice) between pieces of
// many (which sum their shares): each bucket's shares put aside in both
// forms, one after the other.
std::vector<Piece> loneAndManyPieces(std::size_t triangles) {
  std::vector<Piece> out;
  for (std::size_t i = 0; i < triangles;) {
    const std::size_t to = std::min(triangles, i + (out.size() % 2 == 0 ? 1 : 24));
    out.push_back({i, to, 100 * i});
    i = to;
  }
  return out;
}

// Gathers the triangles piece by piece in file order, as the road's pass
// does, then sums the shards within `budget` bytes (1: one shard at a
// time) on `workers`.
void gatherInPasses(StreamedNormals& out, const std::vector<Triangle>& triangles, const std::vector<Piece>& pieces,
                    std::size_t budget, int workers = 3) {
  PieceCorners piece;
  for (const Piece& p : pieces) {
    clearPiece(piece);
    for (std::size_t i = p.from; i < p.to; ++i) gatherCorners(piece, cutCorners(triangles[i]));
    notePiece(out, p.offset, piece);
  }
  finishNormals(out, budget, Workers{workers, 1 << 10});
}

void gatherInPasses(StreamedNormals& out, const std::vector<Triangle>& triangles, std::size_t budget) {
  gatherInPasses(out, triangles, twoPieces(triangles.size()), budget);
}

// Read back piece by piece (the last piece first), every corner's normal is
// the one a table of every corner gives, bit for bit: the lone and the
// cancelled corners their triangle's own. So for every cut into pieces,
// budget (one bucket a round, a few, all) and worker count.
TEST(StreamedNormals, EveryCornerReadsTheNormalOfTheWholeTable) {
  const std::vector<Triangle> triangles = fixture();
  CornerNormals whole;
  {
    CornerBatch batch(whole);
    for (const Triangle& t : triangles) gatherTriangle(batch, t);
    flushCorners(batch);
  }
  const struct {
    const char* name;
    std::vector<Piece> (*cut)(std::size_t);
  } cuts[] = {{"two pieces", twoPieces}, {"a piece each", onePieceEach}, {"lone and many", loneAndManyPieces}};
  for (const auto& [cutName, cut] : cuts) {
    for (const std::size_t budget : {std::size_t{1}, std::size_t{2000}, ~std::size_t{0}}) {
      for (const int workers : {1, 3, 8}) {
        SCOPED_TRACE(std::string(cutName) + ", " + std::to_string(budget) + " bytes to sum in, " +
                     std::to_string(workers) + " workers");
        ScratchDir dir;
        StreamedNormals streamed(dir.path(), "t.raw", "t.glb");
        std::vector<Piece> pieces = cut(triangles.size());
        gatherInPasses(streamed, triangles, pieces, budget, workers);
        StreamedNormalReader reader(streamed);
        std::size_t own = 0;
        std::swap(pieces.front(), pieces.back());
        for (const Piece& p : pieces) {
          reader.startAt(p.offset);
          for (std::size_t i = p.from; i < p.to; ++i) {
            const Triangle cutTriangle = cutCorners(triangles[i]);
            const std::optional<Point3> normal = patchNormal(cutTriangle);
            if (!normal) continue;
            const std::array<Point3, 3> got = reader.next(cutTriangle, *normal);
            for (std::size_t k = 0; k < 3; ++k) {
              const Point3 want = cornerNormal(whole, cutTriangle.v[k], *normal);
              using Bits = std::array<float, 3>;
              EXPECT_EQ(std::bit_cast<Bits>(got[k]), std::bit_cast<Bits>(want)) << "triangle " << i << " corner " << k;
              if (std::bit_cast<Bits>(want) == std::bit_cast<Bits>(*normal)) ++own;
            }
          }
        }
        EXPECT_GE(own, 9u) << "the lone and cancelling triangles' corners";
      }
    }
  }
}

// A corner that is not the one the pass gathered, or one past them, is the
// data file changed between the passes: a fault that names it.
TEST(StreamedNormals, ACornerThePassesDidNotNoteIsAChangedFile) {
  const std::vector<Triangle> triangles = fixture();
  ScratchDir dir;
  StreamedNormals streamed(dir.path(), "hills.raw", "hills.glb");
  gatherInPasses(streamed, triangles, 4000);
  const std::string changed = "hills.raw changed while it was read (its corners are not the smoothing pass's)";
  StreamedNormalReader reader(streamed);
  reader.startAt(0);
  Triangle moved = cutCorners(triangles[0]);
  moved.v[1].z += 0.25f;
  try {
    reader.next(moved, *patchNormal(moved));
    ADD_FAILURE() << "taken";
  } catch (const Fault& f) {
    EXPECT_EQ(std::string(f.what()), changed);
  }
  reader.startAt(kSecondOffset);
  for (std::size_t i = kSecondPiece; i < triangles.size(); ++i) {
    const Triangle cut = cutCorners(triangles[i]);
    if (const std::optional<Point3> n = patchNormal(cut)) reader.next(cut, *n);
  }
  const Triangle again = cutCorners(triangles[0]);
  try {
    reader.next(again, *patchNormal(again));
    ADD_FAILURE() << "taken past the end";
  } catch (const Fault& f) {
    EXPECT_EQ(std::string(f.what()), changed);
  }
}

}  // namespace
}  // namespace morwenth
