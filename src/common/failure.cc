#include "common/failure.h"

namespace morwenth {

void fault(const std::string& what) { throw Fault(what); }

}  // namespace morwenth
