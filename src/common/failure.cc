/*
 * Turns failures into exceptions: Fault with the given text, OutputFault with a composed one.
 */
#include "common/failure.h"

namespace morwenth {

void fault(const std::string& what) { throw Fault(what); }

void outputFault(const std::string& name, const std::string& cause) {
  throw OutputFault("Can not write " + name + ": " + cause);
}

}  // namespace morwenth
