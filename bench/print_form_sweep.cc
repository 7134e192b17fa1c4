// Every single there is, through the number module's print form and through
// the full decimal expansion it is checked against, compared byte for byte:
// the print form takes fast roads of its own only where they give the same
// text, and this is the proof over all 2^32 bit patterns. The expansion is
// slow, so the patterns are shared out among threads.
//
//   print_form_sweep [STEP [THREADS]]   (STEP > 1 checks every STEP-th pattern only)

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "text/number_text.h"

namespace {

struct Tally {
  std::mutex lock;
  std::uint64_t checked = 0;
  std::uint64_t differing = 0;
};

// The patterns first + k * stride, k = 0, 1, ..., below 2^32.
void sweep(std::uint64_t first, std::uint64_t stride, Tally& tally) {
  std::uint64_t checked = 0, differing = 0;
  for (std::uint64_t b = first; b < (std::uint64_t{1} << 32); b += stride) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    if (!std::isfinite(x)) continue;
    char fast[morwenth::kMaxSingleForm + 1];
    const std::size_t size = static_cast<std::size_t>(morwenth::writePrintForm(fast, x) - fast);
    const std::string exact = morwenth::stringFormExact(x) + " ";
    ++checked;
    if (size != exact.size() || std::memcmp(fast, exact.data(), size) != 0) {
      const std::lock_guard<std::mutex> hold(tally.lock);
      if (tally.differing + ++differing <= 10)
        std::printf("%08x: fast [%.*s], exact [%s]\n", static_cast<unsigned>(b), static_cast<int>(size), fast,
                    exact.c_str());
    }
  }
  const std::lock_guard<std::mutex> hold(tally.lock);
  tally.checked += checked;
  tally.differing += differing;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t step = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                    : std::max(1u, std::thread::hardware_concurrency() / 2);
  if (step == 0 || threads == 0 || argc > 3) {
    std::fprintf(stderr, "usage: %s [STEP [THREADS]]\n", argv[0]);
    return 2;
  }
  Tally tally;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(sweep, t * step, threads * step, std::ref(tally));
  for (std::thread& w : workers) w.join();
  std::printf("%llu singles checked, %llu differing\n", static_cast<unsigned long long>(tally.checked),
              static_cast<unsigned long long>(tally.differing));
  return tally.differing == 0 ? 0 : 1;
}
