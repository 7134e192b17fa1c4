#include "run/word_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "front/command_line.h"

namespace morwenth {
namespace {

// The fields of the options a line set, by name, the target among them.
std::string fieldsSet(const RunOptions& o) {
  std::string set;
  auto note = [&set](bool on, const char* name) {
    if (on) set += (set.empty() ? "" : " ") + std::string(name);
  };
  note(!o.mapFileName.empty(), "map");
  note(o.radialColouring, "radial");
  note(o.squareColouring, "square");
  note(o.cacColouring, "cac");
  note(o.pov37, "pov37");
  note(o.metal, "metal");
  note(o.reversedColours, "reversed");
  note(o.mesh, "mesh");
  note(o.smooth, "smooth");
  note(o.instances, "instances");
  note(o.compress, "compress");
  note(o.blobDetail > 0, "detail");
  note(!o.directory.empty(), "directory");
  note(o.quiet, "quiet");
  note(o.target == Target::pov, "target=pov");
  note(o.target == Target::vivid, "target=vivid");
  note(o.target == Target::gltf, "target=gltf");
  return set;
}

// Each word alone sets its own field and target and nothing else: a row
// copied from its neighbour with one pointer left as it was shows here.
TEST(WordTable, EachWordSetsItsOwnFieldAndTarget) {
  const struct {
    const char* line;
    WordsResult result;
    const char* set;
  } cases[] = {
      {"-h", WordsResult::help, ""},
      {"--version", WordsResult::version, ""},
      {"vivid", WordsResult::allRead, "target=vivid"},
      {"x.map", WordsResult::allRead, "map"},
      {"-crc", WordsResult::allRead, "radial"},
      {"-csc", WordsResult::allRead, "square"},
      {"-cac", WordsResult::allRead, "cac"},
      {"vivid-crc", WordsResult::allRead, "radial"},  // ViVid's only once a map is named
      {"vivid-crcr", WordsResult::allRead, "radial reversed"},
      {"pov-crc", WordsResult::allRead, "radial target=pov"},
      {"pov-crcr", WordsResult::allRead, "radial reversed target=pov"},
      {"pov-csc", WordsResult::allRead, "square target=pov"},
      {"pov", WordsResult::refusedPov, ""},
      {"2", WordsResult::allRead, "target=pov"},
      {"-pov37", WordsResult::allRead, "pov37"},
      {"-mesh", WordsResult::allRead, "mesh"},
      {"-smooth", WordsResult::allRead, "smooth"},
      {"gltf", WordsResult::allRead, "target=gltf"},
      {"-instances", WordsResult::allRead, "instances"},
      {"-compress", WordsResult::allRead, "compress"},
      {"-detail 5", WordsResult::allRead, "detail"},
      {"-C work", WordsResult::allRead, "directory"},
      {"-c", WordsResult::dirMissing, ""},
      {"-q", WordsResult::allRead, "quiet"},
      {"a-crcrb", WordsResult::allRead, "reversed"},
      {"heavymetal", WordsResult::allRead, "metal"},
      // The texts looked for once a map is named, wherever it stands.
      {"x.map myvivid", WordsResult::allRead, "map target=vivid"},
      {"-pov73 x.map", WordsResult::allRead, "map target=pov"},
      {"-pov73", WordsResult::allRead, ""},
      // One target: glTF, then ViVid, then POV-Ray; a colouring's target
      // gives way to "gltf", two asked for by words of their own clash.
      {"gltf pov-csc pov.map", WordsResult::allRead, "map square target=gltf"},
      {"gltf vivid-crc hills.map", WordsResult::allRead, "map radial target=gltf"},
      {"vivid-crcr x.map gltf", WordsResult::allRead, "map radial reversed target=gltf"},
      {"gltf 2", WordsResult::twoTargets, ""},
      {"pov-crc vivid", WordsResult::twoTargets, "radial"},
      {"2 vivid", WordsResult::twoTargets, ""},
      {"vivid-crc 2", WordsResult::twoTargets, "radial"},
      {"vivid-crcr x.map pov-csc", WordsResult::twoTargets, "map radial square reversed"},
      {"-pov73 vivid x.map", WordsResult::allRead, "map target=vivid"},  // a text found clashes with nothing
      // A file's name chooses nothing, nor turns metal on.
      {"vivid.map gltf", WordsResult::allRead, "map target=gltf"},
      {"2 -mesh vivid_hills.map", WordsResult::allRead, "map mesh target=pov"},
      {"2 -mesh metallic.map", WordsResult::allRead, "map mesh target=pov"},
      {"povray.map", WordsResult::allRead, "map"},
      {"x.map ../vivid/a", WordsResult::allRead, "map"},
      {"vivid-crc x.map", WordsResult::allRead, "map radial target=vivid"},
      {"vivid-crc", WordsResult::allRead, "radial"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    EXPECT_EQ(parseCommandLine(options, c.line), c.result) << c.line;
    EXPECT_EQ(fieldsSet(options), c.set) << c.line;
  }
  // The refusal names the two words: glTF's, POV-Ray's, ViVid's, in that order.
  const struct {
    const char* line;
    const char* first;
    const char* second;
  } clashes[] = {
      {"vivid 2 gltf", "gltf", "2"},
      {"vivid gltf", "gltf", "vivid"},
      {"vivid-crc 2 pov-crc", "2", "vivid-crc"},
      {"vivid pov-csc", "pov-csc", "vivid"},
  };
  for (const auto& c : clashes) {
    RunOptions options;
    parseCommandLine(options, c.line);
    EXPECT_EQ(options.clashingWords[0], c.first) << c.line;
    EXPECT_EQ(options.clashingWords[1], c.second) << c.line;
  }
}

// What a new row must hold together for its warnings to be said at all.
TEST(WordTable, PassedOverEntriesAreReachable) {
  std::set<int> orders;
  for (const WordRow& row : wordRows()) {
    SCOPED_TRACE(std::string(row.text));
    EXPECT_EQ(row.target == Target::none, row.ask == TargetAsk::none);
    EXPECT_EQ(row.group == HelpGroup::unlisted || row.group == HelpGroup::screen, row.help.empty());
    EXPECT_TRUE(row.firstWord == nullptr || row.flag != nullptr);
    Roads seen = 0;
    bool any = false;
    for (const PassedOver& passed : row.passedOver) {
      if (passed.roads == 0) {
        EXPECT_TRUE(passed.reason.empty());
        continue;
      }
      any = true;
      EXPECT_FALSE(passed.reason.empty());
      EXPECT_EQ(passed.roads & seen, 0u) << "a road an earlier entry already holds: " << passed.reason;
      seen |= passed.roads;
    }
    EXPECT_EQ(any, row.warningOrder > 0) << "a warning order without entries, or entries never said";
    if (!any) continue;
    EXPECT_TRUE(orders.insert(row.warningOrder).second) << "two rows share a warning order";
    EXPECT_TRUE(row.flag != nullptr || row.count != nullptr || row.name != nullptr) << "nothing tells it was given";
  }
}

// Every word a road passes over, in the order the warnings have always
// come in, whatever the order of the rows and of the words.
TEST(WordTable, PassedOverWarningsComeInTheirOwnOrder) {
  Console console = Console::transcript();
  morwenth::Run run(".", console, ClockReading{});
  ASSERT_EQ(parseCommandLine(run.options, "-smooth -detail 3 -pov37 -compress -instances -mesh vivid"),
            WordsResult::allRead);
  warnPassedOver(run, Road::vividLsystem);
  const std::string lsystem = "an L-system has no data-file triangles";
  auto line = [](const char* word, const std::string& why) {
    return "warning: the word \"" + std::string(word) + "\" has no effect here: " + why + "; passed over";
  };
  EXPECT_EQ(run.warnings.lines,
            (std::vector<std::string>{
                line("-mesh", lsystem),
                line("-instances", "only an L-system's branches in a glTF file are drawn as instances"),
                line("-compress", "only a glTF file is packed; the tracers' files are text"),
                line("-pov37", "ViVid files are written as always"),
                line("-detail", "only the generator's blobs in a glTF file are found on a grid"),
                line("-smooth", lsystem),
            }));
  morwenth::Run lines(".", console, ClockReading{});
  parseCommandLine(lines.options, "-smooth -detail 3 -pov37 -compress -instances -mesh gltf");
  warnPassedOver(lines, Road::gltfLines);
  EXPECT_EQ(lines.warnings.lines,
            (std::vector<std::string>{
                line("-detail", "only the generator's blobs (output0.inc to output7.inc) are found on a grid")}));
}

}  // namespace
}  // namespace morwenth
