#ifndef MORWENTH_TESTS_FUZZ_FUZZ_RUN_H_
#define MORWENTH_TESTS_FUZZ_FUZZ_RUN_H_

// A run record over a fresh scratch directory with a transcript console, for
// the targets that read files.

#include "base/console.h"
#include "run/run.h"
#include "support/scratch.h"

namespace morwenth::fuzz {

struct FuzzRun {
  testkit::ScratchDir dir;
  Console console = Console::transcript();
  Run run{dir.path(), console, testkit::testClock()};
};

// Calls `step`, taking the ways a run ends on its own (a fault, an early
// end) as the normal outcome they are.
template <typename Step>
void endsCleanly(Step&& step) {
  try {
    step();
  } catch (const Fault&) {
  } catch (const RunEnded&) {
  }
}

}  // namespace morwenth::fuzz

#endif  // MORWENTH_TESTS_FUZZ_FUZZ_RUN_H_
