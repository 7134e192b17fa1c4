#ifndef MORWENTH_GLB_INSTANCE_PACK_H_
#define MORWENTH_GLB_INSTANCE_PACK_H_

// An instance list made small for EXT_meshopt_compression: the rotations
// as normalized 16-bit quaternions through the QUATERNION filter, the
// translations and scales as floats through the EXPONENTIAL filter (a
// mantissa and an exponent shared by a vector), each then through
// meshoptimizer's vertex codec. The spilled float lists are read back a
// run of instances at a time and the packed lists spilled in turn, so
// memory stays flat however many instances there are.
//
// The mantissas are as short as keep every coordinate of a placed shape's
// corners within `tolerance` (the file's half step) where the shape lies
// within the unit cube: half of it for the translation, what that leaves
// for the scale. The rotation's error comes on top, in proportion to the
// branch's size.

#include <cstdint>

#include "glb/meshopt_pack.h"
#include "glb/spilled_list.h"

namespace morwenth {

// The quaternion filter's bits a component: a branch's direction within
// 0.05 degrees (0.045 measured on 20,000 branches), where 16 bits would
// add 1.4 bytes a branch.
constexpr int kRotationBits = 12;

// The largest magnitudes of a list's translations and scales, as its
// instances were put.
struct InstanceReach {
  double translation = 0, scale = 0;
};

struct PackedInstances {
  PackedList translations, rotations, scales;
  int translationBits = 0, scaleBits = 0;
};

// The mantissa bits that hold numbers of magnitude up to `largest` to
// within `error` (1 to 24), and the error they leave.
int mantissaBits(double largest, double error);
double filterError(double largest, int bits);

// `count` instances from their spilled lists (float32 translations,
// rotations x, y, z, w and scales) to `to`, each scale multiplied by
// `scaleBy` (a power of two: the shape's normalized step).
PackedInstances packInstances(const SpillFile& from, const SpilledList& translations, const SpilledList& rotations,
                              const SpilledList& scales, std::uint64_t count, const InstanceReach& reach,
                              double scaleBy, double tolerance, ListSpill& to);

}  // namespace morwenth

#endif  // MORWENTH_GLB_INSTANCE_PACK_H_
