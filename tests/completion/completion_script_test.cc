#include "completion/completion_script.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "front/command_line.h"

namespace morwenth {
namespace {

TEST(CompletionScript, TheColouringWordsAreTheOnesAMapFollows) {
  std::vector<std::string_view> texts = colouringWordTexts();
  std::set<std::string_view> found(texts.begin(), texts.end());
  // Not "-crcr" or "metal": searched for in the text, they colour nothing themselves.
  std::set<std::string_view> expected = {"-crc",     "-csc",    "-cac",     "vivid-crc",
                                         "vivid-crcr", "pov-crc", "pov-crcr", "pov-csc"};
  EXPECT_EQ(found, expected);
}

TEST(CompletionScript, PlaceholdersTakeTheTableWords) {
  std::string script = completionScript("words='@WORDS@'\ncase $prev in @MAP_WORDS@) ;; esac\n");
  std::string words;
  for (std::string_view text : knownWordTexts()) words += (words.empty() ? "" : " ") + std::string(text);
  EXPECT_NE(script.find("words='" + words + "'\n"), std::string::npos) << script;
  EXPECT_NE(script.find("case $prev in -crc|-csc|-cac|"), std::string::npos) << script;
  EXPECT_EQ(script.find('@'), std::string::npos) << script;

  // A template that lost a placeholder would ship a completion that offers nothing.
  for (const char* broken : {"@WORDS@ only", "@MAP_WORDS@ only", ""}) {
    EXPECT_THROW(completionScript(broken), std::runtime_error) << broken;
  }
}

}  // namespace
}  // namespace morwenth
