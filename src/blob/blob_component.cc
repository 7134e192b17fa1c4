/*
 * Turns a blob colour file into a list of components. readBlobComponents drives the reader line by
 * line, and parseBlobLine finds the form's punctuation from left to right before it converts the
 * five numbers between. Faults rise without a place and get the file's name and line in the
 * reading loop.
 */
#include "blob/blob_component.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/failure.h"
#include "run/blob_memory.h"
#include "text/number_text.h"

namespace morwenth {

namespace {

constexpr char kForm[] = "a component needs the form \"sphere { <x, y, z>, radius, strength }\"";

// Column of `text` at or after `column`; faults with the form when it is not
// there, so every missing part reads alike.
long partAt(std::string_view line, long column, std::string_view text) {
  const long at = findText(column, line, text);
  if (at == 0) fault(kForm);
  return at;
}

// The number between the columns `after` and `before` (both left out).
float numberWithin(std::string_view line, long after, long before, std::string& remark) {
  // Columns count from 1: marks at 10 and 14 give the 3 characters from column 11.
  return single(numberFieldValue(field(line, after + 1, before - after - 1), remark));
}

bool blankOnly(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::string colourFileName(int colour) { return "output" + std::to_string(colour) + ".inc"; }

BlobComponent parseBlobLine(std::string_view line, std::string* remark) {
  const long s = partAt(line, 1, "sphere");
  const long open = partAt(line, s, "{");
  const long a = partAt(line, open, "<");
  const long k1 = partAt(line, a, ",");
  // Starts one past the comma just found; from k1 itself the search would find the same comma
  // again.
  const long k2 = partAt(line, k1 + 1, ",");
  const long g = partAt(line, k2 + 1, ">");
  const long k3 = partAt(line, g, ",");
  const long k4 = partAt(line, k3 + 1, ",");
  const long close = partAt(line, k4 + 1, "}");
  std::string noted;
  BlobComponent c;
  c.x = numberWithin(line, a, k1, noted);
  c.y = numberWithin(line, k1, k2, noted);
  c.z = numberWithin(line, k2, g, noted);
  c.radius = numberWithin(line, k3, k4, noted);
  c.strength = numberWithin(line, k4, close, noted);
  // Written as a negation so that a NaN radius is refused too.
  if (!(c.radius > 0)) fault("a component radius of 0 or below");
  // Assigned even when empty: the reading loop reuses one string, which would otherwise still hold
  // an earlier line's remark.
  if (remark != nullptr) *remark = std::move(noted);
  return c;
}

std::vector<BlobComponent> readBlobComponents(TextReader& source, std::uint64_t mostBytes, LineNotes* numbers) {
  constexpr std::size_t kFirstRoom = 1024;
  std::vector<BlobComponent> components;
  try {
    std::string line, remark;
    while (!source.atEnd()) {
      source.readLine(line);
      if (blankOnly(line)) continue;
      const BlobComponent c = parseBlobLine(line, &remark);
      if (numbers != nullptr && !remark.empty()) numbers->note(static_cast<std::uint64_t>(source.lineNumber()), remark);
      if (components.size() == components.capacity()) {
        const std::size_t room = std::max(kFirstRoom, 2 * components.capacity());
        // Old and new room exist together while the list moves. Growing from 1024 to 2048
        // components counts 3072 of them, 61440 bytes at 20 bytes each.
        if ((components.capacity() + room) * sizeof(BlobComponent) > mostBytes)
          fault("more components than " + memoryText(mostBytes) + " of memory holds");
        components.reserve(room);
      }
      components.push_back(c);
    }
  } catch (const Fault& f) {
    // Only a Fault is caught here, so an Interrupted passes through untouched.
    rethrowPlaced(f, source.name(), source.lineNumber());
  }
  source.close();
  return components;
}

}  // namespace morwenth
