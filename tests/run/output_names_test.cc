// An output name from info.txt that is also an input of the run: the run is
// refused before the data is read, and every file stays as it was.

#include "run/output_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::InfoFixture;
using testkit::RunResult;
using testkit::ScratchDir;

const char kData[] = "0 0 0 \r\n1 0 0 \r\n0 1 1 \r\n";

TEST(OutputNames, AnOutputThatWouldReplaceAnInputIsRefused) {
  struct Case {
    const char* what;
    const char* dataField;  // line 1: the kind
    const char* nameField;  // line 17: the data file and the base name
    const char* words;
    const char* linkedTo;  // the output made a second link of this input
    const char* linkName;
    const char* err;
  } cases[] = {
      {"the mesh's include is the data file", "tree.ray)", "tree.inc)", "2 -mesh", nullptr, nullptr,
       "tree.inc: the output would replace the data file it is made from\n"},
      {"the height field's scene is the data file", "tree.ray)", "tree.pov)", "2", nullptr, nullptr,
       "tree.pov: the output would replace the data file it is made from\n"},
      {"the scene a second link of the data file", "tree.ray)", "tree.ray)", "2", "tree.ray", "tree.pov",
       "tree.pov: the output would replace the data file it is made from\n"},
      {"the mesh's include is the colour map", "tree.ray)", "tree.map.ray)", "tree.map.inc 2 -mesh", nullptr, nullptr,
       "tree.map.inc: the output would replace the colour map it is made from\n"},
      {"the ViVid object file a second link of the generator file", "tree.vol)", "bush.ray)", "vivid", "output.inc",
       "bush.vo", "bush.vo: the output would replace the generator file it is made from\n"},
      {"the patches' object file a second link of info.txt", "tree.ray)", "tree.ray)", "vivid", "info.txt", "tree.vo",
       "tree.vo: the output would replace the info file it is made from\n"},
      {"the glTF file a second link of the data file", "tree.raw)", "tree.raw)", "gltf", "tree.raw", "tree.glb",
       "tree.glb: the output would replace the data file it is made from\n"},
      {"the glTF file a second link of the generator file", "tree.vol)", "bush.ray)", "gltf", "output.inc", "bush.glb",
       "bush.glb: the output would replace the generator file it is made from\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    InfoFixture info;
    info.dataField = c.dataField;
    info.nameField = c.nameField;
    dir.write("info.txt", testkit::infoText(info));
    const std::string nameField = c.nameField;
    const std::string dataName = nameField.substr(0, nameField.size() - 1);
    dir.write(dataName, kData);
    std::string map;  // a whole colour map: read before info.txt on the mesh road
    for (int i = 1; i <= 255; ++i) map += "1 2 3\r\n";
    dir.write("tree.map.inc", map);
    dir.write("morwenth.cfg", "c:\\graphics\\fractint\\\r\n");
    dir.write("output.inc", "a generator line\r\n");
    if (c.linkedTo != nullptr) {
      ASSERT_EQ(::link((dir.path() / c.linkedTo).c_str(), (dir.path() / c.linkName).c_str()), 0);
    }
    const auto before = testkit::filesIn(dir);
    RunResult r = testkit::runIn(dir, c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find("Reading ("), std::string::npos) << r.out;
    auto after = testkit::filesIn(dir);
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace morwenth
