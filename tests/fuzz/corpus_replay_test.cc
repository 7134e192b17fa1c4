// Replays the kept fuzzing corpus through every fuzz target, so each input
// that once found a bug, and the inputs that reach the most code, keep being
// checked by every build (under the sanitizers in the sanitizer build).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "fuzz/fuzz_target.h"

namespace morwenth {

namespace fuzz {
// Test names and messages show the target by its name.
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(MORWENTH_SOURCE_DIR) / "tests" / "fuzz" / "corpus";

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzCorpus, EveryKeptInputRunsCleanly) {
  const fuzz::Target& target = GetParam();
  fs::path dir = kCorpus / target.name;
  ASSERT_TRUE(fs::is_directory(dir)) << "no kept corpus for " << target.name;
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    std::string input = readBytes(entry.path());
    target.entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "the corpus of " << target.name << " is empty";
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzz::targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return info.param.name; });

TEST(FuzzCorpusLayout, EveryCorpusDirectoryHasItsTarget) {
  std::set<std::string> names;
  for (const fuzz::Target& target : fuzz::targets()) names.insert(target.name);
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    EXPECT_TRUE(names.count(entry.path().filename().string())) << "a corpus without a target: " << entry.path();
  }
}

}  // namespace
}  // namespace morwenth
