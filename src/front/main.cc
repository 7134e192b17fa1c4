// morwenth: turns what a 3-D viewer and an L-system generator left in the
// current directory into scene files for two ray tracers.

#include <malloc.h>

#include <string>
#include <vector>

#include "front/start_up.h"

int main(int argc, char** argv) {
#ifdef M_ARENA_MAX
  // The workers share a few of the C library's heaps: each heap keeps what
  // its threads gave back, so a heap a worker would make the memory of a
  // big conversion grow with the cores (some 20 MB more on 15 of them).
  mallopt(M_ARENA_MAX, 4);
#endif
  return morwenth::runProcess(std::vector<std::string>(argv + 1, argv + argc));
}
