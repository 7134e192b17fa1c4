/*
 * Runs whole command lines on copies of the bundled examples and checks that a word with no use on
 * the chosen road costs one warning and changes nothing else. Each table row pairs a command line
 * with its expected standard error and with the same line less the idle words. Both lines run in
 * scratch directories of their own, then their output and files are compared.
 */
#include "front/passed_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.h"

namespace morwenth {
namespace {

// -mesh and -smooth where the road has no use for them: one line on
// standard error each, and the run as it is without the word.
TEST(PassedOver, MeshAndSmoothWhereTheRoadHasNoUseForThem) {
  // Held apart from the -smooth text so that the row with both words can expect the two joined,
  // -mesh first as typed.
  const std::string lsystem =
      "warning: the word \"-mesh\" has no effect here: an L-system has no data-file triangles; passed over\n";
  const std::string lsystemSmooth =
      "warning: the word \"-smooth\" has no effect here: an L-system has no data-file triangles; passed over\n";
  struct Case {
    const char* example;
    const char* words;
    // nullptr where the words do have a use: the row then checks only status 0 and an empty
    // standard error.
    const char* without;  // the same run without the word
    std::string err;
  } cases[] = {
      {"lsystem-pov-inc", "2 -mesh", "2", lsystem},
      {"lsystem-pov-inc", "2 -mesh -smooth", "2", lsystem + lsystemSmooth},
      {"lsystem-vivid", "-mesh vivid", "vivid", lsystem},
      {"surface-ray", "-mesh vivid", "vivid",
       "warning: the word \"-mesh\" has no effect here: ViVid is given the triangles as patches; passed over\n"},
      {"tree", "2 -smooth", "2",
       "warning: the word \"-smooth\" has no effect here: the height field has no triangles of its own (-mesh writes "
       "them); "
       "passed over\n"},
      {"lsystem-pov-blobs", "2 -detail 4", "2",
       "warning: the word \"-detail\" has no effect here: only the generator's blobs in a glTF file are found on a "
       "grid; passed over\n"},
      {"surface-ray", "-detail 4 vivid", "vivid",
       "warning: the word \"-detail\" has no effect here: only the generator's blobs in a glTF file are found on a "
       "grid; passed over\n"},
      {"surface-raw", "2 -mesh -compress", "2 -mesh",
       "warning: the word \"-compress\" has no effect here: only a glTF file is packed; the tracers' files are text; "
       "passed over\n"},
      {"lsystem-vivid", "-compress vivid", "vivid",
       "warning: the word \"-compress\" has no effect here: only a glTF file is packed; the tracers' files are text; "
       "passed over\n"},
      {"surface-ray", "2 -mesh -smooth", nullptr, ""},
      {"surface-raw", "-smooth vivid", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": " + c.words);
    // Both runs write files of the same names, so in one directory the second would overwrite the
    // first.
    testkit::ScratchDir with, without;
    testkit::copyExample(with, c.example);
    testkit::copyExample(without, c.example);
    const testkit::RunResult r = testkit::runIn(with, c.words);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
    if (c.without == nullptr) continue;
    const testkit::RunResult plain = testkit::runIn(without, c.without);
    EXPECT_EQ(r.out, plain.out);
    // An ASSERT, since the loop reads every name from both directories; a mismatch ends the whole
    // test, later rows included.
    ASSERT_EQ(with.names(), without.names());
    // The union's include file names the command line; nothing else may.
    for (const std::string& name : with.names()) {
      // Its text differs by the word itself, "2 -mesh" against "2"; that both runs wrote it is
      // already settled by the name lists.
      if (name != "Nodewick.inc") {
        EXPECT_EQ(with.read(name), without.read(name)) << name;
      }
    }
  }
}

}  // namespace
}  // namespace morwenth
