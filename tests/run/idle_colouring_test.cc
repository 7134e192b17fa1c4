// The colouring words and the map a road takes no notice of, each with what
// colours the objects there instead: a table of command lines on each road,
// every warning as the user reads it, in its order.

#include "run/idle_colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/command_line.h"

namespace morwenth {
namespace {

std::string idle(const char* word, const std::string& why) {
  return "warning: the word \"" + std::string(word) + "\" has no effect here: " + why;
}

struct IdleCase {
  const char* words;
  ColourRoad road;
  std::vector<std::string> warnings;
  bool gltf = false;  // the generator's glTF road, which says so of the map too
};

const std::string kPicture = "the height field takes its colours from its .gif picture";
const std::string kOwn = "the generator's own colours (col_0 to col_15) colour the objects";
const std::string kRadial = "each object takes the map colour of its distance from the centre";
const std::string kFiles = "each output?.inc file gives its objects a colour of its own";
const std::string kWritten = "the objects of output.pov keep the colours written there";
const std::string kTriangleMetal = "the metal surface is made for triangle data only";

const IdleCase kCases[] = {
    {"-crc -csc -cac x.map metal 2",
     ColourRoad::heightField,
     {idle("-crc", kPicture), idle("-csc", kPicture), idle("-cac", kPicture), idle("metal", kPicture)}},
    // The union takes radial colouring only; the map counts only with it.
    {"-csc -cac metal vivid", ColourRoad::lsystemUnion, {idle("-csc", kOwn), idle("-cac", kOwn), idle("metal", kOwn)}},
    {"pov-crc pov-csc leaves.map", ColourRoad::lsystemUnion, {idle("pov-csc", kRadial)}},
    {"leaves.map gltf",
     ColourRoad::lsystemUnion,
     {idle("leaves.map", kOwn + "; add -crc to colour them from the map")},
     true},
    {"pov-crc leaves.map gltf", ColourRoad::lsystemUnion, {}, true},
    {"leaves.map 2", ColourRoad::lsystemUnion, {}},
    // Each colouring named by the first word that set it.
    {"vivid-crcr -crc -cac x.map",
     ColourRoad::lsystemColourFiles,
     {idle("vivid-crcr", kFiles), idle("-cac", kFiles), idle("x.map", kFiles)},
     true},
    {"-csc metal x.map gltf",
     ColourRoad::lsystemObjectFile,
     {idle("-csc", kWritten), idle("metal", kWritten), idle("x.map", kWritten)},
     true},
    {"-csc x.map 2", ColourRoad::lsystemObjectFile, {idle("-csc", kWritten)}},
    // Without a map the patches and the mesh are one colour.
    {"-crc -csc -cac metal vivid",
     ColourRoad::polygonPatches,
     {idle("-crc", "without a colour map every patch is plum"),
      idle("-csc", "without a colour map every patch is plum"),
      idle("-cac", "without a colour map every patch is plum"), idle("metal", kTriangleMetal)}},
    {"-crc metal vivid", ColourRoad::trianglePatches, {idle("-crc", "without a colour map every patch is metal")}},
    {"-csc 2 -mesh", ColourRoad::triangleMesh, {idle("-csc", "without a colour map every triangle is plum")}},
    {"metal 2 -mesh", ColourRoad::polygonMesh, {}},
    // With a map the rules weigh against each other, a later one winning.
    {"-crc -csc -cac hills.map metal vivid",
     ColourRoad::trianglePatches,
     {idle("-csc", "the -cac and radial rules pick each patch's colour from hills.map"),
      idle("metal", "with a colour map every patch takes its own surface from hills.map")}},
    {"-csc -cac hills.map vivid",
     ColourRoad::trianglePatches,
     {idle("-csc", "the -cac rule picks each patch's colour from hills.map")}},
    {"-cac hills.map vivid",
     ColourRoad::polygonPatches,
     {idle("-cac", "-cac is a rule of triangle data; the height rule picks each patch's colour from hills.map")}},
    {"-crc -csc hills.map 2 -mesh metal",
     ColourRoad::polygonMesh,
     {idle("-csc", "the radial rule picks each triangle's colour from hills.map")}},
};

TEST(IdleColouring, EachRoadSaysWhatColoursItsObjectsInstead) {
  for (const IdleCase& c : kCases) {
    SCOPED_TRACE(c.words);
    Console console = Console::transcript();
    morwenth::Run run(".", console, ClockReading{});
    ASSERT_EQ(parseCommandLine(run.options, c.words), WordsResult::allRead);
    noteIdleColouring(run, c.road);
    if (c.gltf) noteIdleMap(run, c.road);
    EXPECT_EQ(run.warnings.lines, c.warnings);
  }
}

}  // namespace
}  // namespace morwenth
