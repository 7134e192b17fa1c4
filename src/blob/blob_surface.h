#ifndef MORWENTH_BLOB_BLOB_SURFACE_H_
#define MORWENTH_BLOB_BLOB_SURFACE_H_

// A blob's surface as triangles: the sparse grid planned, its size bounded
// against what may take it, its bricks worked on by the run's workers, their
// triangles handed to the sink in brick order. Memory holds the components,
// the grid's brick lists and the bricks under way, never the whole mesh;
// the triangles and their order are the same for every worker count.

#include <cstdint>
#include <functional>
#include <span>

#include "blob/blob_bound.h"
#include "blob/blob_component.h"
#include "blob/blob_grid.h"
#include "blob/blob_sink.h"
#include "text/worker_pool.h"

namespace morwenth {

// Cells per smallest radius unless the run asks otherwise: the surface of one
// component of the generator's strength has 0.6% less area than its sphere,
// 0.7% at worst over placements and radii (6 gives 1.1%, 10 gives 0.4%; the
// triangles grow with the square).
constexpr int kDefaultBlobDetail = 8;

struct BlobSurfaceTotals {
  std::uint64_t triangles = 0;
  std::uint64_t bricks = 0;  // bricks of the sparse grid
  double cell = 0;           // edge of a cell (0: no component of positive strength)
};

// What may take a surface: `fits` tells whether one of a size does (sizes
// as the writer keeps them, welded in parts of `partCorners` corners), and
// `refuse` ends the extraction for one that does not (it throws). No
// `fits`: any surface is taken.
struct BlobSurfaceLimit {
  std::uint64_t partCorners = 1;
  std::function<bool(const BlobSurfaceSize&)> fits;
  std::function<void(const BlobSurfaceSize&)> refuse;
};

// The surface where the components' field equals the threshold, `detail`
// (1 or more) cells per radius, the components and the grid's lists in at
// most `mostBytes`. Before any brick is worked on, its size is held against
// `limit`: first as estimateBlobSurface bounds it, and where that leaves it
// open as countBlobSurface counts it; one that does not fit is refused.
// No triangles when the field never reaches the threshold. Faults as
// planBlobGrid does; a throw from the sink is thrown on.
BlobSurfaceTotals extractBlobSurface(std::span<const BlobComponent> components, int detail, const Workers& workers,
                                     BlobSink& sink, std::uint64_t mostBytes, const BlobSurfaceLimit& limit = {});

// The size of the surface on `grid`, found as the extraction finds it (the
// field sampled at the same points, the same tetrahedra crossed), without
// a vertex: its triangles exactly, its vertices at most, for parts of
// `partCorners` corners. On the run's workers.
BlobSurfaceSize countBlobSurface(std::span<const BlobComponent> components, const BlobGrid& grid,
                                 const Workers& workers, std::uint64_t partCorners);

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BLOB_SURFACE_H_
