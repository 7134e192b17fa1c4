#include "glb/instance_pack.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace morwenth {

namespace {

// Instances read back and packed at once.
constexpr std::uint64_t kRunInstances = 4096;

}  // namespace

double filterError(double largest, int bits) {
  if (!(largest > 0)) return 0;
  int e = 0;
  std::frexp(largest, &e);
  return std::ldexp(1.0, e - bits);
}

int mantissaBits(double largest, double error) {
  if (!(largest > 0)) return 1;
  if (!(error > 0)) return 24;
  // The filter writes a vector's numbers in units of 2^(e + 1 - bits),
  // where 2^e is past the largest of them, rounded: within 2^(e - bits).
  int e = 0;
  std::frexp(largest, &e);
  const int bits = e - static_cast<int>(std::floor(std::log2(error)));
  return std::clamp(bits, 1, 24);
}

PackedInstances packInstances(const SpillFile& from, const SpilledList& translations, const SpilledList& rotations,
                              const SpilledList& scales, std::uint64_t count, const InstanceReach& reach,
                              double scaleBy, double tolerance, ListSpill& to) {
  PackedInstances p;
  // The translation within half the tolerance; the scale within what it
  // leaves, which a corner of the shape (within the unit cube) takes up to
  // sqrt(3) times over.
  p.translationBits = mantissaBits(reach.translation, tolerance / 2);
  const double left = tolerance - filterError(reach.translation, p.translationBits);
  p.scaleBits = mantissaBits(reach.scale * scaleBy, left / std::sqrt(3.0));
  VertexCoder translationCoder(12), rotationCoder(8), scaleCoder(12);
  std::vector<float> t, r, s;
  std::vector<unsigned char> packed;
  std::string out;
  for (std::uint64_t first = 0; first < count; first += kRunInstances) {
    const std::uint64_t n = std::min(kRunInstances, count - first);
    t.resize(3 * n);
    r.resize(4 * n);
    s.resize(3 * n);
    translations.read(from, 12 * first, 12 * n, reinterpret_cast<char*>(t.data()));
    rotations.read(from, 16 * first, 16 * n, reinterpret_cast<char*>(r.data()));
    scales.read(from, 12 * first, 12 * n, reinterpret_cast<char*>(s.data()));
    for (float& v : s) v = static_cast<float>(v * scaleBy);
    packed.resize(12 * n);
    meshopt_encodeFilterExp(packed.data(), n, 12, p.translationBits, t.data());
    out.clear();
    translationCoder.put(packed.data(), n, out);
    p.translations.body.put(to, out);
    meshopt_encodeFilterExp(packed.data(), n, 12, p.scaleBits, s.data());
    out.clear();
    scaleCoder.put(packed.data(), n, out);
    p.scales.body.put(to, out);
    packed.resize(8 * n);
    meshopt_encodeFilterQuat(packed.data(), n, 8, kRotationBits, r.data());
    out.clear();
    rotationCoder.put(packed.data(), n, out);
    p.rotations.body.put(to, out);
  }
  p.translations.closeVertices(translationCoder, to, 12, count);
  p.rotations.closeVertices(rotationCoder, to, 8, count);
  p.scales.closeVertices(scaleCoder, to, 12, count);
  return p;
}

}  // namespace morwenth
