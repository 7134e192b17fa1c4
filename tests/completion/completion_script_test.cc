#include "completion/completion_script.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "front/command_line.h"

namespace morwenth {
namespace {

TEST(CompletionScript, TheColouringWordsAreTheOnesAMapFollows) {
  std::vector<std::string_view> texts = colouringWordTexts();
  std::set<std::string_view> found(texts.begin(), texts.end());
  // Not "-crcr" or "metal": searched for in the text, they colour nothing themselves.
  std::set<std::string_view> expected = {"-crc",       "-csc",    "-cac",     "vivid-crc",
                                         "vivid-crcr", "pov-crc", "pov-crcr", "pov-csc"};
  EXPECT_EQ(found, expected);
}

// What the completion leaves out, each asked of the words' own rules: the
// refused "pov", any word after a count word, the other targets' words.
TEST(CompletionScript, TheOfferedWordsLeaveOutWhatARunCannotUse) {
  std::vector<std::string_view> offered = offeredWordTexts();
  std::vector<std::string_view> known = knownWordTexts();
  std::erase(known, "pov");
  EXPECT_EQ(offered, known);

  EXPECT_EQ(countWordTexts(), std::vector<std::string_view>{"-detail"});
  EXPECT_EQ(directoryWordTexts(), std::vector<std::string_view>{"-c"});

  std::map<std::string_view, std::string_view> targets;
  for (const WordTarget& t : targetWords()) targets[t.word] = t.target;
  const std::map<std::string_view, std::string_view> expected = {
      {"2", "pov"},       {"pov-crc", "pov"},     {"pov-crcr", "pov"},     {"pov-csc", "pov"},
      {"vivid", "vivid"}, {"vivid-crc", "vivid"}, {"vivid-crcr", "vivid"}, {"gltf", "gltf"}};
  EXPECT_EQ(targets, expected);
}

// After a target word only the words that do something on it, as the
// rows' passed-over entries tell: no other target's word, none its roads
// all pass over.
TEST(CompletionScript, AfterATargetOnlyItsWordsAreOffered) {
  using Words = std::vector<std::string_view>;
  const Words common = {"-h", "--help", "-crc", "-csc", "-cac", "-v", "--version"};
  auto with = [&common](Words more) {
    Words all = common;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  EXPECT_EQ(wordsOfferedOn(Target::pov),
            with({"pov-crc", "pov-crcr", "pov-csc", "2", "-pov37", "-mesh", "-smooth", "-c", "-q", "-crcr", "metal"}));
  // -csc and -cac colour a glTF surface as they colour the mesh.
  EXPECT_EQ(wordsOfferedOn(Target::gltf),
            with({"-smooth", "gltf", "-instances", "-compress", "-html", "-detail", "-c", "-q", "-crcr", "metal"}));
  Words vivid = with({"vivid-crc", "vivid-crcr", "-smooth", "-c", "-q", "-crcr", "metal"});
  vivid.insert(vivid.begin() + 2, "vivid");
  EXPECT_EQ(wordsOfferedOn(Target::vivid), vivid);
}

TEST(CompletionScript, PlaceholdersTakeTheTableWords) {
  const std::string full =
      "words='@WORDS@'\ncase $prev in @MAP_WORDS@) ;; @COUNT_WORDS@) ;; esac\nlocal -A t=(@TARGET_WORDS@)\n"
      "dirs=' @DIRECTORY_WORDS@ '\nlocal -A on=(@TARGET_OFFERS@)\n";
  std::string script = completionScript(full);
  std::string words;
  for (std::string_view text : offeredWordTexts()) words += (words.empty() ? "" : " ") + std::string(text);
  EXPECT_NE(script.find("words='" + words + "'\n"), std::string::npos) << script;
  EXPECT_NE(script.find("case $prev in -crc|-csc|-cac|"), std::string::npos) << script;
  EXPECT_NE(script.find(" ;; -detail) ;; esac\n"), std::string::npos) << script;
  EXPECT_NE(script.find("local -A t=([vivid]=vivid "), std::string::npos) << script;
  EXPECT_NE(script.find(" [2]=pov "), std::string::npos) << script;
  EXPECT_NE(script.find("dirs=' -c '\n"), std::string::npos) << script;
  EXPECT_NE(script.find("local -A on=([pov]=\"-h --help "), std::string::npos) << script;
  EXPECT_NE(script.find("\" [gltf]=\"-h --help -crc -csc -cac -v --version -smooth gltf -instances "),
            std::string::npos)
      << script;
  EXPECT_EQ(script.find('@'), std::string::npos) << script;

  // A template that lost a placeholder would ship a completion that offers
  // nothing, or the wrong words.
  for (const char* placeholder :
       {"@WORDS@", "@MAP_WORDS@", "@COUNT_WORDS@", "@TARGET_WORDS@", "@DIRECTORY_WORDS@", "@TARGET_OFFERS@"}) {
    std::string broken = full;
    broken.erase(broken.find(placeholder), std::string_view(placeholder).size());
    EXPECT_THROW(completionScript(broken), std::runtime_error) << placeholder;
  }
  EXPECT_THROW(completionScript(""), std::runtime_error);
}

}  // namespace
}  // namespace morwenth
