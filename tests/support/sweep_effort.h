#ifndef MORWENTH_TESTS_SUPPORT_SWEEP_EFFORT_H_
#define MORWENTH_TESTS_SUPPORT_SWEEP_EFFORT_H_

// The step of the exhaustive sweeps over numbers: the sanitizers slow them
// several-fold, so a sanitized build takes every kSweepStep-th case.

#include <cstdint>

namespace morwenth::testkit {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint32_t kSweepStep = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::uint32_t kSweepStep = 4;
#else
constexpr std::uint32_t kSweepStep = 1;
#endif
#else
constexpr std::uint32_t kSweepStep = 1;
#endif

}  // namespace morwenth::testkit

#endif  // MORWENTH_TESTS_SUPPORT_SWEEP_EFFORT_H_
