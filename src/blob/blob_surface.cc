/*
 * Cuts the planned bricks into short runs, turns each run into triangles and hands these to the
 * sink. Up to one worker, a single piece is refilled in a loop; otherwise each slot of the pool
 * has its own piece, given its bricks by one callback, converted by a worker and handed on by
 * another.
 */
#include "blob/blob_surface.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "blob/blob_grid.h"
#include "blob/brick_surface.h"

namespace morwenth {

namespace {

// Bricks handed to a worker at once: enough to outweigh the hand-over.
constexpr std::size_t kBricksPerPiece = 4;

// Belongs to one slot at a time, since conversion writes both buffers; reusing it keeps their room
// from run to run.
struct BrickPiece {
  std::size_t first = 0, last = 0;  // bricks [first, last)
  std::vector<BlobTriangle> triangles;
  BrickScratch scratch;
};

void convertPiece(const BlobGrid& grid, std::span<const BlobComponent> components, BrickPiece& piece) {
  piece.triangles.clear();
  for (std::size_t b = piece.first; b < piece.last; ++b) {
    appendBrickSurface(grid, components, b, piece.scratch, piece.triangles);
  }
}

}  // namespace

BlobSurfaceTotals extractBlobSurface(std::span<const BlobComponent> components, int detail,
                                     const Workers& workers, BlobSink& sink, std::uint64_t mostBytes) {
  BlobSurfaceTotals totals;
  // At least 1, because the cell size is divided by it.
  totals.cell = blobCellSize(components, std::max(detail, 1));
  // Planning divides by the cell size, so a 0 must not get past here.
  if (totals.cell == 0) return totals;
  const BlobGrid grid = planBlobGrid(components, totals.cell, mostBytes);
  totals.bricks = grid.bricks.size();
  const std::size_t bricks = grid.bricks.size();
  const auto hand = [&](BrickPiece& piece) {
    totals.triangles += piece.triangles.size();
    if (!piece.triangles.empty()) sink.take(piece.triangles);
  };
  if (workers.count <= 1) {
    BrickPiece piece;
    for (std::size_t b = 0; b < bricks; b += kBricksPerPiece) {
      piece.first = b;
      piece.last = std::min(bricks, b + kBricksPerPiece);
      convertPiece(grid, components, piece);
      hand(piece);
    }
    return totals;
  }
  const std::size_t slots = slotsFor(workers.count);
  std::vector<BrickPiece> pieces(slots);
  std::size_t next = 0;
  // Made after what its workers use, so it stops them before that goes.
  WorkerPool pool(workers.count, slots, [&](std::size_t slot) { convertPiece(grid, components, pieces[slot]); });
  pool.run(
      [&](std::size_t slot) {
        if (next == bricks) return false;
        pieces[slot].first = next;
        // Ten bricks go out as [0, 4), [4, 8) and [8, 10).
        next = std::min(bricks, next + kBricksPerPiece);
        pieces[slot].last = next;
        return true;
      },
      [&](std::size_t slot, const std::exception_ptr& fault) {
        // Comes before the hand-over, so a half-converted piece never reaches the sink.
        if (fault) std::rethrow_exception(fault);
        hand(pieces[slot]);
      });
  return totals;
}

}  // namespace morwenth
