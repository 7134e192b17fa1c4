#ifndef MORWENTH_TESTS_FUZZ_FUZZ_TARGET_H_
#define MORWENTH_TESTS_FUZZ_FUZZ_TARGET_H_

// One fuzz target per reader of outside text. Built with MORWENTH_LIBFUZZER a
// target is the libFuzzer entry point of its own executable; otherwise it is
// registered under its name, so the test binary can replay the kept corpus
// of every target (tests/fuzz/corpus/NAME/) through the same code.
//
// A target returns normally for any input the system refuses in its own way
// (a Fault, an early end of the run). Anything else, a crash, a sanitizer
// report, an unforeseen exception, a hang, is a bug.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace morwenth::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
  const char* name;
  Entry entry;
};

std::vector<Target>& targets();
bool registerTarget(const char* name, Entry entry);

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace morwenth::fuzz

#ifdef MORWENTH_LIBFUZZER
#define MORWENTH_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define MORWENTH_FUZZ_TARGET(name)                                                                           \
  static int fuzz_##name(const std::uint8_t* data, std::size_t size);                                        \
  [[maybe_unused]] static const bool registered_##name = morwenth::fuzz::registerTarget(#name, fuzz_##name); \
  static int fuzz_##name(const std::uint8_t* data, std::size_t size)
#endif

#endif  // MORWENTH_TESTS_FUZZ_FUZZ_TARGET_H_
