#ifndef MORWENTH_TESTS_SUPPORT_OUTLINE_MASK_H_
#define MORWENTH_TESTS_SUPPORT_OUTLINE_MASK_H_

// The outline of the object in a client's picture: the pixels where a ray met
// something, read from the alpha channel every client here can write. Two
// clients' outlines of the same scene are compared by intersection over union,
// and against the mirrored outline, which a mirrored scene would match better.

#include <filesystem>
#include <string>
#include <vector>

namespace morwenth::testkit {

struct Outline {
  int width = 0, height = 0;
  std::vector<unsigned char> covered;  // 1 where the object is, rows from the top
  std::vector<unsigned char> luma;     // each pixel's brightness as shown (Rec. 709 weights)
  bool empty() const { return width == 0; }
};

// An uncompressed true-colour TGA (24 or 32 bits, either row order), covered
// where its alpha is at least half; without alpha where the colour is not
// black. Empty when the file is not such a picture.
Outline readTgaOutline(const std::filesystem::path& path);

// The same picture flipped left to right.
Outline mirrored(const Outline& outline);

// Covered pixels of both over covered pixels of either; 0 for pictures of
// different sizes or two empty outlines.
double intersectionOverUnion(const Outline& a, const Outline& b);

// The covered share of the picture.
double coveredShare(const Outline& outline);

// Covered pixels in the outermost rows and columns: an object that reaches
// the border is cut off by the frame.
long coveredOnBorder(const Outline& outline);

// How `seen` compares with the reference `expected`.
struct OutlineMatch {
  double iou = 0;                // straight
  double mirroredIou = 0;        // `seen` flipped left to right
  double referenceSymmetry = 0;  // `expected` against its own mirror image
};
OutlineMatch matchOutlines(const Outline& seen, const Outline& expected);
std::string describe(const OutlineMatch& match);

// How bright the object is drawn where both outlines cover it.
struct Shading {
  double meanLuma = 0;    // 0 to 255
  double darkShare = 0;   // pixels below 10, as unlit faces are without an ambient term
  double burntShare = 0;  // pixels at 250 and over, white whatever their colour
};
Shading shadingWhereBoth(const Outline& picture, const Outline& other);
std::string describe(const Shading& shading);

// Renders `scene` of `dir` (under the temporary directory) with POV-Ray at
// width × height without anti-aliasing, pixel centres as the other clients
// sample them, the background transparent; `options` as "+MV2.0". Empty when
// POV-Ray is missing or fails; its messages then in `output`.
Outline povrayOutline(const std::filesystem::path& dir, const std::string& scene, int width, int height,
                      const std::vector<std::string>& options, std::string* output = nullptr);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_OUTLINE_MASK_H_
