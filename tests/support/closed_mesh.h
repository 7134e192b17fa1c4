#ifndef MORWENTH_TESTS_SUPPORT_CLOSED_MESH_H_
#define MORWENTH_TESTS_SUPPORT_CLOSED_MESH_H_

// What a test can tell of a triangle mesh from its corners alone: welded by
// exact position, is every edge shared by exactly two triangles that run it
// in opposite directions (closed, consistently turned), and what are its
// signed volume (positive when the triangles face out by the right-hand
// rule on the numbers as they stand) and its area.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace morwenth::testkit {

using MeshCorner = std::array<float, 3>;
using MeshTriangle = std::array<MeshCorner, 3>;

struct MeshShape {
  std::size_t triangles = 0;
  std::size_t edges = 0;       // distinct welded edges
  std::size_t badEdges = 0;    // not run exactly once each way
  std::size_t degenerate = 0;  // triangles with two corners at one place
  double volume = 0;
  double area = 0;
  std::string firstBadEdge;  // where the first bad edge lies, for the message
  bool closed() const { return badEdges == 0 && degenerate == 0 && triangles > 0; }
};

MeshShape measureMesh(const std::vector<MeshTriangle>& triangles);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_CLOSED_MESH_H_
