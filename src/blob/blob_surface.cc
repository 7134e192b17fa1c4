#include "blob/blob_surface.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "blob/brick_surface.h"

namespace morwenth {

namespace {

// Bricks handed to a worker at once: enough to outweigh the hand-over. The
// count passes over most bricks at a glance, so it takes more at once.
constexpr std::size_t kBricksPerPiece = 4;
constexpr std::size_t kBricksPerCount = 64;

// Runs of `perPiece` bricks in turn: each piece's work on a worker, the
// pieces handed over in brick order. One worker runs this same pass, so the
// same code runs for every worker count.
template <class Piece, class Convert, class Hand>
void inBrickOrder(std::size_t bricks, std::size_t perPiece, const Workers& workers, Convert&& convert, Hand&& hand) {
  const std::size_t slots = slotsFor(workers.count);
  std::vector<Piece> pieces(slots);
  std::size_t next = 0;
  // Made after what its workers use, so it stops them before that goes.
  WorkerPool pool(workers.count, slots, [&](std::size_t slot) { convert(pieces[slot]); });
  pool.run(
      [&](std::size_t slot) {
        if (next == bricks) return false;
        pieces[slot].first = next;
        next = std::min(bricks, next + perPiece);
        pieces[slot].last = next;
        return true;
      },
      [&](std::size_t slot, const std::exception_ptr& fault) {
        if (fault) std::rethrow_exception(fault);
        hand(pieces[slot]);
      });
}

// Belongs to one slot at a time, since conversion writes both buffers; reusing it keeps their room
// from run to run.
struct BrickPiece {
  std::size_t first = 0, last = 0;  // bricks [first, last)
  std::vector<BlobTriangle> triangles;
  BrickScratch scratch;
};

struct CountPiece {
  std::size_t first = 0, last = 0;
  std::vector<BrickCount> counts;  // by brick
  BrickScratch scratch;
};

// The surface held against the limit, the cheap bound first.
void holdAgainst(const BlobSurfaceLimit& limit, std::span<const BlobComponent> components, const BlobGrid& grid,
                 const Workers& workers) {
  if (!limit.fits) return;
  const BlobSizeRange range = estimateBlobSurface(components, grid, limit.partCorners);
  if (limit.fits(range.most)) return;
  if (!limit.fits(range.least)) limit.refuse(range.least);
  const BlobSurfaceSize counted = countBlobSurface(components, grid, workers, limit.partCorners);
  // Both bound the surface; the smaller decides.
  const BlobSurfaceSize size{std::min(counted.triangles, range.most.triangles),
                             std::min(counted.vertices, range.most.vertices)};
  if (!limit.fits(size)) limit.refuse(size);
}

}  // namespace

BlobSurfaceSize countBlobSurface(std::span<const BlobComponent> components, const BlobGrid& grid,
                                 const Workers& workers, std::uint64_t partCorners) {
  PartedVertices parted(std::max<std::uint64_t>(partCorners, 1));
  inBrickOrder<CountPiece>(
      grid.bricks.size(), kBricksPerCount, workers,
      [&](CountPiece& piece) {
        piece.counts.clear();
        for (std::size_t b = piece.first; b < piece.last; ++b)
          piece.counts.push_back(countBrickSurface(grid, components, b, piece.scratch));
      },
      [&](const CountPiece& piece) {
        for (const BrickCount& c : piece.counts) parted.addBrick(c.triangles, c.vertices);
      });
  return parted.size;
}

BlobSurfaceTotals extractBlobSurface(std::span<const BlobComponent> components, int detail, const Workers& workers,
                                     BlobSink& sink, std::uint64_t mostBytes, const BlobSurfaceLimit& limit) {
  BlobSurfaceTotals totals;
  totals.cell = blobCellSize(components, std::max(detail, 1));
  if (totals.cell == 0) return totals;
  const BlobGrid grid = planBlobGrid(components, totals.cell, mostBytes);
  totals.bricks = grid.bricks.size();
  holdAgainst(limit, components, grid, workers);
  inBrickOrder<BrickPiece>(
      grid.bricks.size(), kBricksPerPiece, workers,
      [&](BrickPiece& piece) {
        piece.triangles.clear();
        for (std::size_t b = piece.first; b < piece.last; ++b)
          appendBrickSurface(grid, components, b, piece.scratch, piece.triangles);
      },
      [&](BrickPiece& piece) {
        totals.triangles += piece.triangles.size();
        if (!piece.triangles.empty()) sink.take(piece.triangles);
      });
  return totals;
}

}  // namespace morwenth
