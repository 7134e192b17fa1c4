#ifndef MORWENTH_COMMON_DECIMAL_PIECE_H_
#define MORWENTH_COMMON_DECIMAL_PIECE_H_

// The data files hold millions of numbers, nearly all plain decimals such as
// "-12.345678". Reading those through the general number rules costs more
// than the rest of a conversion together, so they get a direct road here that
// gives the very same double; anything else takes the general road.

#include <string_view>

namespace morwenth {

// numberValue(piece), bit for bit (the sign of a zero included). Blanks,
// a sign, digits, a point, digits and blanks are read directly when the
// digits fit the exact range of a double; every other text goes to
// numberValue.
double pieceValue(std::string_view piece);

}  // namespace morwenth

#endif  // MORWENTH_COMMON_DECIMAL_PIECE_H_
