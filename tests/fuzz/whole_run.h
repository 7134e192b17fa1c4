#ifndef MORWENTH_TESTS_FUZZ_WHOLE_RUN_H_
#define MORWENTH_TESTS_FUZZ_WHOLE_RUN_H_

// The whole-run target's reading of an input (a command line, info.txt and
// one more file in a fresh directory) and everything its run leaves, so that
// tests can replay its corpus under other settings and compare.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "text/worker_pool.h"

namespace morwenth::fuzz {

struct WholeRun {
  bool ran = false;  // false for an input too short to name a command line
  int status = -1;
  bool unforeseen = false;  // ended by an exception the system did not foresee
  std::string out, err;
  std::map<std::string, std::string> files;  // the directory afterwards, inputs included
};

WholeRun runWholeRunInput(const std::uint8_t* data, std::size_t size, const Workers& workers);

}  // namespace morwenth::fuzz

#endif  // MORWENTH_TESTS_FUZZ_WHOLE_RUN_H_
