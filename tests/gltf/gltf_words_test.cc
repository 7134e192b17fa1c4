// The word gltf beside the other words: one target a run, refused before
// anything is read; the words that change nothing on the glTF roads.

#include <gtest/gtest.h>

#include <string>

#include "support/gltf_inputs.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// Each row runs in an empty directory, so a run that looked for its inputs first would report a
// missing file instead. The whole message is compared: it quotes "gltf" first and the other target
// second, whichever order the command line has them in.
TEST(GltfWords, AnotherTargetBesideGltfIsRefusedBeforeAnythingIsRead) {
  const struct {
    const char* words;
    // The other target word, as the message quotes it. In "2 -mesh gltf -smooth" the options
    // between and after the targets play no part, so it is still "2".
    const char* clashing;
  } cases[] = {{"gltf 2", "2"},
               {"2 gltf", "2"},
               {"vivid gltf", "vivid"},
               {"gltf vivid", "vivid"},
               {"2 -mesh gltf -smooth", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;  // nothing in it: no info.txt, no morwenth.cfg
    testkit::RunSetup setup;
    // Without this the directory might not start out empty, and the check of its names after the
    // run would prove nothing.
    setup.writeConfig = false;
    const testkit::RunResult r = testkit::runIn(dir, c.words, setup);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, std::string("The words \"gltf\" and \"") + c.clashing +
                         "\" each choose what to write; one target a run (gltf, 2 or vivid), exiting.\n");
    // A refused run leaves no file behind, not even a partial one.
    EXPECT_TRUE(dir.names().empty());
  }
}

// The reason a warning gives depends on the input as well as the word: leaves.map gets a different
// one for include, objectFile and blobs.
enum class Input { surface, include, objectFile, blobs };

// Writes the smallest input of its kind: one triangle, one leaf, one branch or one blob. The blobs
// case adds leaves.map by hand, because a row with that input names the map.
void writeInput(const ScratchDir& dir, Input input) {
  // The last argument is the colour's number, here col_1; it must stay within col_0 to col_15 or
  // the run ends with an error.
  const std::string branch = testkit::branchLine("0.3, 1, 0.3", "0, 0, 0", "0, 0, 0", "0, 0, 0", 1);
  switch (input) {
    case Input::surface:
      return testkit::writeSurfaceInputs(dir, "hills.raw", testkit::crlf({"0 0 -1 1 0 -1 0 1 2"}));
    case Input::include:
      return testkit::writeLsystemInputs(dir, "output.inc", {testkit::leafLine("0, 0, 0", "1, 0, 0", "0, 1, 0", 1)});
    case Input::objectFile:
      return testkit::writeLsystemInputs(dir, "output.pov", {branch});
    case Input::blobs:
      testkit::writeBlobInputs(dir, {{testkit::blobLine(0, 0, 0, 0.3, 1)}});
      dir.write("leaves.map", testkit::gradedMap());
      return;
  }
}

TEST(GltfWords, WordsThatChangeNothingHereAreNamed) {
  const std::string notHere = "only an L-system's branches in a glTF file are drawn as instances; passed over";
  const std::string ownColours = "the generator's own colours (col_0 to col_15) colour the objects";
  const struct {
    const char* words;
    Input input;
    // Holds the text without the first "warning: " and the final newline, which the check adds. A
    // row that expects two warnings, such as "gltf -csc leaves.map", spells out the second prefix
    // itself.
    std::string warning;
  } cases[] = {
      {"gltf -mesh", Input::surface,
       "the word \"-mesh\" has no effect here: the glTF file holds the triangles anyway; passed over"},
      {"gltf -instances", Input::surface, "the word \"-instances\" has no effect here: " + notHere},
      {"2 -instances", Input::include, "the word \"-instances\" has no effect here: " + notHere},
      {"gltf -instances", Input::blobs,
       "the word \"-instances\" has no effect here: the generator's blobs are surfaces, with no branches to repeat; "
       "passed over"},
      {"gltf -detail 4", Input::include,
       "the word \"-detail\" has no effect here: only the generator's blobs (output0.inc to output7.inc) are found on "
       "a "
       "grid; passed over"},
      {"gltf -pov37", Input::include,
       "the word \"-pov37\" has no effect here: a glTF file is not a POV-Ray scene; passed over"},
      // A map that colours nothing, and what would make it count.
      {"gltf leaves.map", Input::include,
       "the word \"leaves.map\" has no effect here: " + ownColours + "; add -crc to colour them from the map"},
      {"gltf -csc leaves.map", Input::include,
       "the word \"-csc\" has no effect here: " + ownColours +
           "\nwarning: the word \"leaves.map\" has no effect here: " + ownColours +
           "; add -crc to colour them from the map"},
      {"gltf leaves.map", Input::blobs,
       "the word \"leaves.map\" has no effect here: each output?.inc file gives its objects a colour of its own"},
      {"gltf -crc leaves.map", Input::objectFile,
       "the word \"-crc\" has no effect here: the objects of output.pov keep the colours written there\nwarning: the "
       "word \"leaves.map\" has no effect here: the objects of output.pov keep the colours written there"},
      {"gltf -crc leaves.map", Input::include, ""},
      {"gltf hills.map", Input::surface, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    ScratchDir dir;
    writeInput(dir, c.input);
    const testkit::RunResult r = testkit::runIn(dir, c.words);
    // A word without effect is passed over and the run still succeeds, unlike a second target,
    // which ends it with status 2.
    EXPECT_EQ(r.status, 0);
    // Comparing all of the error output also catches a surplus warning. An empty text stands for
    // silence: with -crc the include file's map counts, so nothing may be printed.
    EXPECT_EQ(r.err, c.warning.empty() ? "" : "warning: " + c.warning + "\n");
  }
}

TEST(GltfWords, AKindGltfDoesNotTakeIsRefusedWithItsCause) {
  ScratchDir dir;
  testkit::InfoFixture info;
  // The kind is what follows the dot, without the closing parenthesis: "tree.pot)" is reported as
  // "pot". No tree.pot is written, yet the expected message is about the kind and not about a
  // missing file.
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
