// Every single there is, through the fast print form and the number
// module's own, compared byte for byte: the fast form takes a road of its
// own only where it gives the same text, and this is the proof over all
// 2^32 bit patterns (a few minutes on one core).
//
//   print_form_sweep [STEP]   (STEP > 1 checks every STEP-th pattern only)

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/number_text.h"
#include "common/print_form_fast.h"

int main(int argc, char** argv) {
  const std::uint64_t step = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  if (step == 0) {
    std::fprintf(stderr, "usage: %s [STEP]\n", argv[0]);
    return 2;
  }
  std::uint64_t checked = 0, differing = 0;
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += step) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    if (!std::isfinite(x)) continue;
    char fast[morwenth::kFastFormRoom], module[morwenth::kFastFormRoom];
    char* fastEnd = morwenth::writePrintFormFast(fast, x);
    char* moduleEnd = morwenth::writePrintForm(module, x);
    ++checked;
    if (fastEnd - fast != moduleEnd - module || std::memcmp(fast, module, static_cast<std::size_t>(fastEnd - fast)) != 0) {
      if (++differing <= 10)
        std::printf("%08x: fast [%.*s], module [%.*s]\n", static_cast<unsigned>(b), static_cast<int>(fastEnd - fast),
                    fast, static_cast<int>(moduleEnd - module), module);
    }
  }
  std::printf("%llu singles checked, %llu differing\n", static_cast<unsigned long long>(checked),
              static_cast<unsigned long long>(differing));
  return differing == 0 ? 0 : 1;
}
