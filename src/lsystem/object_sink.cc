/*
 * Copies a piece's text in stretches, writing the carried name at each recorded place; the places
 * must never decrease.
 */
#include "lsystem/object_sink.h"

namespace morwenth {

void TextObjectPiece::joinTo(TextWriter& to, std::string_view carriedName) const {
  const std::string_view text = out.text();
  std::size_t from = 0;
  for (const std::size_t place : namePlaces) {
    to.putFinished(text.substr(from, place - from));
    to.put(carriedName);
    from = place;
  }
  to.putFinished(text.substr(from));
}

}  // namespace morwenth
