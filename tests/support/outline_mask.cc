/*
 * Reduces a picture to two per-pixel arrays, coverage and brightness, and compares such pairs
 * index by index. Pictures enter through the TGA reader, which also loads what POV-Ray has just
 * rendered here; the measuring functions then work on the arrays alone. Rows are stored from the
 * top whatever the file's order, so one index means the same place in two pictures of one size. A
 * failure travels as a default Outline of width 0, which callers test with empty().
 */
#include "support/outline_mask.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/client_command.h"
#include "support/povray.h"

namespace morwenth::testkit {

Outline readTgaOutline(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The TGA header is 18 bytes, so the fixed offsets below are in range after this. A file that
  // can't be opened yields no bytes and ends here too.
  if (bytes.size() < 18) return {};
  const int idLength = bytes[0], colourMapType = bytes[1], imageType = bytes[2];
  // Sizes are little-endian pairs: bytes 64 and 1 give 64 + 256 = 320.
  const int width = bytes[12] | (bytes[13] << 8), height = bytes[14] | (bytes[15] << 8);
  const int bits = bytes[16], descriptor = bytes[17];
  if (colourMapType != 0 || imageType != 2 || (bits != 24 && bits != 32) || width <= 0 || height <= 0) return {};
  const std::size_t pixelBytes = static_cast<std::size_t>(bits / 8);
  const std::size_t start = 18 + static_cast<std::size_t>(idLength);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Checked before any pixel is indexed. Bytes after the pixels, such as a footer, are accepted.
  if (bytes.size() < start + count * pixelBytes) return {};
  const bool topFirst = (descriptor & 0x20) != 0;
  Outline outline{width, height, std::vector<unsigned char>(count), std::vector<unsigned char>(count)};
  for (int row = 0; row < height; ++row) {
    // Without the top-first bit the first stored row is the bottom one: at height 480, row 0 goes
    // to y 479.
    const int y = topFirst ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &bytes[start + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(x)) *
                                                  pixelBytes];
      // Without alpha a small margin above black still counts as background: (2, 2, 2) is
      // uncovered, (3, 0, 0) covered.
      const bool hit = pixelBytes == 4 ? p[3] >= 128 : (p[0] > 2 || p[1] > 2 || p[2] > 2);
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      // Stored as exactly 0 or 1, which lets the counting functions below add the entries up.
      outline.covered[at] = hit;
      // Stored blue, green, red.
      outline.luma[at] = static_cast<unsigned char>(0.2126 * p[2] + 0.7152 * p[1] + 0.0722 * p[0] + 0.5);
    }
  }
  return outline;
}

Outline mirrored(const Outline& outline) {
  Outline flipped = outline;
  for (int y = 0; y < outline.height; ++y) {
    for (int x = 0; x < outline.width; ++x) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(outline.width);
      // Reads from the untouched source, since flipping in place would overwrite the left half
      // before the right half is taken from it. At width 4, column 0 takes column 3.
      flipped.covered[row + static_cast<std::size_t>(x)] =
          outline.covered[row + static_cast<std::size_t>(outline.width - 1 - x)];
    }
  }
  return flipped;
}

double intersectionOverUnion(const Outline& a, const Outline& b) {
  if (a.width != b.width || a.height != b.height) return 0;
  long both = 0, either = 0;
  for (std::size_t i = 0; i < a.covered.size(); ++i) {
    both += a.covered[i] && b.covered[i];
    either += a.covered[i] || b.covered[i];
  }
  // 30 shared pixels out of 40 covered in either give 0.75.
  return either == 0 ? 0 : static_cast<double>(both) / static_cast<double>(either);
}

double coveredShare(const Outline& outline) {
  if (outline.covered.empty()) return 0;
  long count = 0;
  for (unsigned char c : outline.covered) count += c;
  return static_cast<double>(count) / static_cast<double>(outline.covered.size());
}

long coveredOnBorder(const Outline& outline) {
  long count = 0;
  for (int y = 0; y < outline.height; ++y) {
    for (int x = 0; x < outline.width; ++x) {
      // One test for all four edges, so a corner pixel is counted once.
      const bool border = x == 0 || y == 0 || x == outline.width - 1 || y == outline.height - 1;
      if (border) count += outline.covered[static_cast<std::size_t>(y) * outline.width + x];
    }
  }
  return count;
}

// The third value puts the second in context: a nearly symmetric reference scores high against its
// own mirror image, and then a high mirrored score says little about a flipped scene.
OutlineMatch matchOutlines(const Outline& seen, const Outline& expected) {
  return {intersectionOverUnion(seen, expected), intersectionOverUnion(mirrored(seen), expected),
          intersectionOverUnion(mirrored(expected), expected)};
}

std::string describe(const OutlineMatch& match) {
  char text[160];
  std::snprintf(text, sizeof text, "IoU %.3f, mirrored %.3f (the reference against its mirror image %.3f)", match.iou,
                match.mirroredIou, match.referenceSymmetry);
  return text;
}

// Brightness is taken from `picture` alone; `other` serves only as a mask, so swapping the
// arguments changes the result.
Shading shadingWhereBoth(const Outline& picture, const Outline& other) {
  Shading shading;
  if (picture.width != other.width || picture.height != other.height) return shading;
  long count = 0, dark = 0, burnt = 0;
  double sum = 0;
  for (std::size_t i = 0; i < picture.covered.size(); ++i) {
    if (!picture.covered[i] || !other.covered[i]) continue;
    ++count;
    sum += picture.luma[i];
    dark += picture.luma[i] < 10;
    burnt += picture.luma[i] >= 250;
  }
  // With no shared pixel all three values stay 0, so a mean of 0 need not mean a black object.
  if (count == 0) return shading;
  const auto n = static_cast<double>(count);
  return {sum / n, static_cast<double>(dark) / n, static_cast<double>(burnt) / n};
}

std::string describe(const Shading& shading) {
  char text[120];
  std::snprintf(text, sizeof text, "mean brightness %.1f, dark %.3f, burnt out %.3f", shading.meanLuma,
                shading.darkShare, shading.burntShare);
  return text;
}

Outline povrayOutline(const std::filesystem::path& dir, const std::string& scene, int width, int height,
                      const std::vector<std::string>& options, std::string* output) {
  const std::string povray = findPovray();
  if (povray.empty()) return {};
  const std::filesystem::path picture = dir / "povray-outline.tga";
  // A picture left from an earlier run must not be read as the result of this one.
  std::filesystem::remove(picture);
  // +FT asks for the uncompressed TGA the reader above accepts, and +UA for the alpha channel it
  // takes coverage from.
  std::vector<std::string> argv = {povray,
                                   "+I" + scene,
                                   "+O" + picture.string(),
                                   "+W" + std::to_string(width),
                                   "+H" + std::to_string(height),
                                   "-A",
                                   "-D",
                                   "-V",
                                   "+FT",
                                   "+UA"};
  argv.insert(argv.end(), options.begin(), options.end());
  const CommandResult run = runCommand(argv, dir);
  // Handed over before the status is tested, so a failed run's messages still reach the caller.
  if (output != nullptr) *output = run.output;
  if (run.status != 0) return {};
  return readTgaOutline(picture);
}

}  // namespace morwenth::testkit
