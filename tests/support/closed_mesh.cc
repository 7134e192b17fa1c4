/*
 * Takes the measure of a triangle list in one pass over it, counting each welded edge by direction
 * and summing area and signed volume, then goes through the edges to find those not run once each
 * way. The volume means something only when the mesh is closed.
 */
#include "support/closed_mesh.h"

#include <cmath>
#include <map>
#include <utility>

namespace morwenth::testkit {

namespace {

using Edge = std::pair<MeshCorner, MeshCorner>;

// Widened before subtracting, so the difference is not rounded to float.
double along(const MeshCorner& a, const MeshCorner& b, int i) { return static_cast<double>(b[i]) - a[i]; }

std::string text(const MeshCorner& c) {
  return "<" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ">";
}

}  // namespace

MeshShape measureMesh(const std::vector<MeshTriangle>& triangles) {
  MeshShape shape;
  shape.triangles = triangles.size();
  // By the edge's lower end first: how often it is run forward and back.
  std::map<Edge, std::pair<int, int>> runs;
  for (const MeshTriangle& t : triangles) {
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) ++shape.degenerate;
    for (int k = 0; k < 3; ++k) {
      const MeshCorner& a = t[k];
      const MeshCorner& b = t[(k + 1) % 3];
      // Both directions share one key, the lesser corner first, and the counter tells which way
      // the edge was run.
      if (a < b) {
        ++runs[{a, b}].first;
      } else {
        ++runs[{b, a}].second;
      }
    }
    const MeshCorner& a = t[0];
    const double u[3] = {along(a, t[1], 0), along(a, t[1], 1), along(a, t[1], 2)};
    const double v[3] = {along(a, t[2], 0), along(a, t[2], 1), along(a, t[2], 2)};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    shape.area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Six times the signed volume of the tetrahedron from the origin: corners (1,0,0), (0,1,0),
    // (0,0,1) add 1/6.
    shape.volume += (a[0] * n[0] + a[1] * n[1] + a[2] * n[2]) / 6.0;
  }
  shape.edges = runs.size();
  for (const auto& [edge, count] : runs) {
    if (count.first == 1 && count.second == 1) continue;
    if (shape.badEdges++ == 0) {
      shape.firstBadEdge = text(edge.first) + " to " + text(edge.second) + " run " + std::to_string(count.first) +
                           " and " + std::to_string(count.second) + " times";
    }
  }
  return shape;
}

}  // namespace morwenth::testkit
