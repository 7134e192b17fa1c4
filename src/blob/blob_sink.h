#ifndef MORWENTH_BLOB_BLOB_SINK_H_
#define MORWENTH_BLOB_BLOB_SINK_H_

// Where a blob's surface goes as it is made: the triangles of one batch of
// the sparse grid's bricks at a time, in a fixed order (the same for every
// worker count), so that no one holds the whole mesh.
//
// Everything is in POV-Ray's axes, as the components are. A triangle's
// corners are in the order for which (b - a) x (c - a), worked out by the
// usual formula on the numbers as they stand, points out of the blob; a
// writer for right-handed axes that turns z over must swap two corners.
// Normals are unit length and point out of the blob, from the field's
// gradient. A corner shared by neighbouring triangles (in one batch or in
// two) has the very same bits in each, so welding by exact position gives a
// closed mesh: every edge shared by exactly two triangles.

#include <cstddef>
#include <span>

namespace morwenth {

struct BlobTriangle {
  float corner[3][3];  // [corner][x, y, z]
  float normal[3][3];  // the same corners' unit normals
};

// The seam the extraction writes through: the glTF writer is one, tests
// keep the triangles.
class BlobSink {
 public:
  virtual ~BlobSink() = default;
  // The next triangles. Calls come one at a time, each after the one before,
  // though not always on the thread that started the extraction; a throw
  // ends the extraction and is thrown on from it.
  virtual void take(std::span<const BlobTriangle> triangles) = 0;
};

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BLOB_SINK_H_
