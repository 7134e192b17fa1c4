/*
 * Builds and throws faults, marking a cause once it names its place, so that a rethrow further out
 * adds no second prefix.
 */
#include "base/failure.h"

#include <exception>

namespace morwenth {

void fault(const std::string& what) { throw Fault(what); }

std::string placeText(std::string_view name, long line, std::string_view cause) {
  std::string text(name);
  if (line > 0) text += " line " + std::to_string(line);
  text += ": ";
  text.append(cause);
  return text;
}

void faultAt(std::string_view name, long line, std::string_view cause) {
  throw Fault(placeText(name, line, cause), true);
}

void rethrowPlaced(const Fault& f, std::string_view name, long line) {
  // Throwing f by name would copy it as a plain Fault, and an OutputFault would lose its type and
  // file.
  if (f.placed) std::rethrow_exception(std::current_exception());  // as thrown, an output fault too
  faultAt(name, line, f.what());
}

void outputFault(const std::string& name, const std::string& cause) {
  throw OutputFault("Can not write " + name + ": " + cause, name);
}

}  // namespace morwenth
