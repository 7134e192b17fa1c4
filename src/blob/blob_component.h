#ifndef MORWENTH_BLOB_BLOB_COMPONENT_H_
#define MORWENTH_BLOB_BLOB_COMPONENT_H_

// The components of one blob colour file (output0.inc to output7.inc), one
// line each: "sphere { <x, y, z>, radius, strength }", as POV-Ray reads
// them inside its blob block. The numbers follow the system's number rules
// and are kept as singles.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/warnings.h"
#include "text/text_file.h"

namespace morwenth {

constexpr int kBlobColours = 8;  // one colour file each: output0.inc to output7.inc

// "output0.inc" to "output7.inc".
std::string colourFileName(int colour);

struct BlobComponent {
  float x = 0, y = 0, z = 0;  // the centre, in POV-Ray's axes
  float radius = 0;           // above 0: nothing of it reaches further
  float strength = 0;         // its field at the centre; below 0 takes away
};

// One component line. Faults (without a place) when the line lacks a part
// of the form or its radius is not above 0. The remark on its first number
// that is none goes to `remark` where one is given.
BlobComponent parseBlobLine(std::string_view line, std::string* remark = nullptr);

// Every component of the open file, in file order; the file is closed
// afterwards. Lines of blanks and tabs only are passed over, as POV-Ray
// passes over them. A bad line faults as "output3.inc line 4: cause", and
// so does the line whose component would take the list past `mostBytes`
// (counted as the list's room, the old room and the new while it grows),
// before the room is taken. The lines with a number that is none are noted
// in `numbers` where given.
std::vector<BlobComponent> readBlobComponents(TextReader& source, std::uint64_t mostBytes,
                                              LineNotes* numbers = nullptr);

}  // namespace morwenth

#endif  // MORWENTH_BLOB_BLOB_COMPONENT_H_
