/*
 * Keeps the list of registered fuzz targets.
 */
#include "fuzz/fuzz_target.h"

namespace morwenth::fuzz {

std::vector<Target>& targets() {
  // Built on first call, so static initialisers elsewhere can register in any order.
  static std::vector<Target> all;
  return all;
}

bool registerTarget(const char* name, Entry entry) {
  targets().push_back({name, entry});
  return true;
}

}  // namespace morwenth::fuzz
