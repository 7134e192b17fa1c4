#ifndef MORWENTH_BASE_POINT3_H_
#define MORWENTH_BASE_POINT3_H_

// Three singles: a corner read from a data file, a point of info.txt, a
// normal, a vertex of a glTF file, a colour's three components. The one
// such type of the system, so a value passes from a reader to any target
// as it is.

#include <cstddef>

namespace morwenth {

struct Point3 {
  float x = 0, y = 0, z = 0;
  // The components by number, 0 to 2, where a loop goes over them.
  float operator[](std::size_t i) const { return i == 0 ? x : i == 1 ? y : z; }
  float& operator[](std::size_t i) { return i == 0 ? x : i == 1 ? y : z; }
};

}  // namespace morwenth

#endif  // MORWENTH_BASE_POINT3_H_
