// The word gltf beside the other words: one target a run, refused before
// anything is read; the words that change nothing on the glTF roads.

#include <string>

#include <gtest/gtest.h>

#include "support/gltf_inputs.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

TEST(GltfWords, AnotherTargetBesideGltfIsRefusedBeforeAnythingIsRead) {
  const struct {
    const char* words;
    const char* clashing;
  } cases[] = {{"gltf 2", "2"}, {"2 gltf", "2"}, {"vivid gltf", "vivid"}, {"gltf vivid", "vivid"},
               {"gltf -crc hills.map vivid-crc", "vivid"}, {"2 -mesh gltf -smooth", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;  // nothing in it: no info.txt, no morwenth.cfg
    testkit::RunSetup setup;
    setup.writeConfig = false;
    const testkit::RunResult r = testkit::runIn(dir, c.words, setup);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("The words \"gltf\" and \"") + c.clashing +
                         "\" each choose what to write; one target a run (gltf, 2 or vivid), exiting.\n");
    EXPECT_TRUE(dir.names().empty());
  }
}

TEST(GltfWords, WordsThatChangeNothingHereAreNamed) {
  const struct {
    const char* words;
    bool lsystem;
    const char* warning;
  } cases[] = {
      {"gltf -mesh", false, "the word \"-mesh\" has no effect here: the glTF file holds the triangles anyway"},
      {"gltf -instances", false,
       "the word \"-instances\" has no effect here: only an L-system's branches in a glTF file are drawn as instances"},
      {"2 -instances", true,
       "the word \"-instances\" has no effect here: only an L-system's branches in a glTF file are drawn as instances"},
      {"gltf -pov37", true, "the word \"-pov37\" has no effect here: a glTF file is not a POV-Ray scene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;
    if (c.lsystem) testkit::writeLsystemInputs(dir, "output.inc", {testkit::leafLine("0, 0, 0", "1, 0, 0", "0, 1, 0", 1)});
    else testkit::writeSurfaceInputs(dir, "hills.raw", testkit::crlf({"0 0 -1 1 0 -1 0 1 -1"}));
    const testkit::RunResult r = testkit::runIn(dir, c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: " + std::string(c.warning) + "; passed over\n");
  }
}

TEST(GltfWords, AKindGltfDoesNotTakeIsRefusedWithItsCause) {
  ScratchDir dir;
  testkit::InfoFixture info;
  info.dataField = "tree.pot)";
  dir.write("info.txt", testkit::infoText(info));
  const testkit::RunResult r = testkit::runIn(dir, "gltf");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nINFO.TXT was not made with a .ray, .raw or .vol file!  -> Exit.\n"
            "info.txt line 1: data of kind \"pot\"; glTF takes \"ray\", \"raw\" or \"vol\"\n");
}

}  // namespace
}  // namespace morwenth
