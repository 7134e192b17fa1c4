#include "run/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.h"
#include "text/number_text.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;
using testkit::ScratchDir;

TEST(RunFiles, AnInputIsFoundAsWrittenThenInLowerCaseThenInAnyCase) {
  struct Case {
    std::vector<std::string> present;
    const char* asked;
    const char* found;  // empty: nothing, the name as written is given back
  } cases[] = {
      {{"hills.map"}, "hills.map", "hills.map"},
      {{"Hills.MAP"}, "hills.map", "Hills.MAP"},
      {{"HILLS.MAP"}, "Hills.map", "HILLS.MAP"},
      {{"Hills.map", "hills.map"}, "Hills.map", "Hills.map"},  // as written first
      {{"HILLS.MAP", "hills.map"}, "Hills.Map", "hills.map"},  // then in lower case
      {{"HILLS.MAP", "Hills.Map"}, "hills.MAP", "HILLS.MAP"},  // then the first by name
      {{"hills.map.old"}, "hills.map", ""},
      {{"sub"}, "SUB/x.map", ""},  // a directory part is taken as written
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    for (const std::string& name : c.present) dir.write(name, "x\r\n");
    Console console = Console::transcript();
    morwenth::Run run(dir.path(), console, testkit::testClock());
    const fs::path found = findInput(run, c.asked);
    EXPECT_EQ(found, dir.path() / (*c.found != 0 ? c.found : c.asked)) << c.asked;
  }
}

// Files copied from the old systems come in upper case, and the command
// line is lower-cased: the runs read them and write what they wrote before.
TEST(RunFiles, UpperCaseInputsConvertAsTheirLowerCaseNames) {
  struct Case {
    const char* example;
    const char* words;
    std::vector<std::string> outputs;
  } cases[] = {
      {"surface-ray", "-csc Hills.MAP vivid", {"hills.v", "hills.vo"}},
      {"lsystem-pov-blobs", "2", {"nodewick.pov", "Nodewick.inc"}},
      {"lsystem-vivid", "-crc LEAVES.MAP vivid", {"bush.v", "bush.vo"}},
  };
  for (const Case& c : cases) {
    ScratchDir plain;
    testkit::copyExample(plain, c.example);
    testkit::RunResult expected = testkit::runIn(plain, c.words);
    ASSERT_EQ(expected.status, 0) << c.example << expected.err;

    ScratchDir shouting;
    testkit::copyExample(shouting, c.example);
    for (const std::string& name : shouting.names()) fs::rename(shouting.path() / name, shouting.path() / upper(name));
    if (shouting.exists("HILLS.MAP")) fs::rename(shouting.path() / "HILLS.MAP", shouting.path() / "Hills.MAP");
    shouting.write("MORWENTH.CFG", testkit::crlf({"c:\\graphics\\fractint\\"}));
    testkit::RunSetup setup;
    setup.writeConfig = false;  // MORWENTH.CFG is read; nothing asks
    testkit::RunResult result = testkit::runIn(shouting, c.words, setup);
    EXPECT_EQ(result.status, 0) << c.example << result.err;
    EXPECT_EQ(result.out, expected.out) << c.example;
    EXPECT_EQ(result.err, "") << c.example;
    for (const std::string& name : c.outputs)
      EXPECT_EQ(shouting.read(name), plain.read(name)) << c.example << " " << name;
  }
}

}  // namespace
}  // namespace morwenth
