#ifndef MORWENTH_TESTS_SUPPORT_EXAMPLES_H_
#define MORWENTH_TESTS_SUPPORT_EXAMPLES_H_

// The bundled example directories as test inputs.

#include <string_view>

#include "support/scratch.h"

namespace morwenth::testkit {

// Copies every file of examples/`example` but its RUN file into `dir`.
void copyExample(const ScratchDir& dir, std::string_view example);

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_EXAMPLES_H_
