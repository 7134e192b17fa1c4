/*
 * Writes small ViVid scenes into a scratch folder, has testkit::readVividScene read them back, and
 * compares the VividReading with what is expected. One table-driven test compares the whole
 * problem text, so wording, line numbers and order all count. The other two look at the parts of a
 * reading that text does not show: the camera, the transformed points, the list of files and the
 * missing-include flag. They pass no library folder, so color.vc is found through the default,
 * vividLibrary().
 */
#include "support/vivid_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// A scene around `body`: a studio that passes every check and a light.
std::string scene(const std::string& body) {
  return "studio { from 0 -10 0 at 0 0 0 up 0 0 1 angle 60 resolution 640 480 }\n"
         "light { type point position 0 -10 5 color 1 1 1 }\n" +
         body;
}

struct ReaderCase {
  const char* what;
  // The whole file as written. Cases about the studio or the light spell out their own and do not
  // go through scene(), so their lines count from 1.
  std::string text;  // scene.v
  // The exact problemText(), one line per problem with its newline; empty when the reader must
  // accept the scene.
  std::string problems;
  // Name and text of files put beside scene.v for its includes to find. The default lets a case
  // without such files leave this out.
  std::vector<std::pair<std::string, std::string>> otherFiles = {};
};

// The reader's own cases: what ViVid takes, and what stops it, with the file
// and line the reader must name.
TEST(VividReader, SnippetsGoodAndBad) {
  const std::string triangle =
      "patch { vertex 0 0 0 normal 0 0 1 vertex 1 0 0 normal 0 0 1 vertex 0 1 0 normal 0 0 1 }\n";
  const ReaderCase cases[] = {
      // Taken as they are.
      {"MorWenth's own forms",
       scene("#include color.vc\n#define t_base ambient .1 .1 .1 specular .1 .1 .1 shine 30 .4 .4 .4\n"
             "#define col_2  1.0 0 0\n"
             "transform { translate 0 0 0 rotate  0 -30  0  rotate -10  0 -45 translate  1  0  0 }\n"
             "surface {  t_base  diff col_2 }\n"
             "cone { base  0 0 0  base_radius  .375 \n       apex 0 0  3  apex_radius .375 }\n"
             "ring { center 0 0  3 normal 0 0 1 radius  .375 }\n"
             "transform_pop\n"
             "surface {t_base diff -1 -2 1}\n"
             "   polygon{ points 3 vertex-3  0 -1  vertex-4  0 -1  vertex-2  1 -1 }\n"
             "//  Number of polygon's = 1 \n"),
       ""},
      {"abbreviations by the table's order, the library's colours, an optional colour",
       scene("#include color.vc\n"
             " surface {\n bump { turbulence { scale 0.25 0.25 .025 amp .5 terms 5 } }\n"
             " diff red  // steel_blue\n"
             " spec .4 .4 .4\n shine 10 gold\n}\n"
             "transform { scale 2 }\n") +
           triangle,
       ""},
      {"comments over lines, a define whose text ends at its comment",
       scene("/* one\n   two */\n#define c 1 0 0 // not part of it\n"
             "surface { diff c } /* and */ surface { diff plum }\n"),
       "scene.v:6: diffuse wants 3 numbers, found \"plum\"\n"},
      {"an include beside the scene, with a problem of its own",
       scene("#include part.vo\n" + triangle + "surface { diff 1.2.3 0 0 }\n"),
       "scene.v:5: \"1.2.3\" is not one whole number: ViVid would take 1.2 and lose the rest\n"
       "scene.v:5: diffuse wants 3 numbers, found \"}\"\n"
       "part.vo:2: \"2-1\" is not one whole number: ViVid would take 2 and lose the rest\n"
       "part.vo:2: diffuse wants 3 numbers, found \"}\"\n",
       {{"part.vo", "// objects\r\nsurface { diff 2-1 0 }\r\n"}}},
      // Text ViVid does not take.
      {"an include of a file that is not there", scene("#include missing.vo\n"),
       "scene.v:3: #include missing.vo: there is no such file\n"},
      {"unknown words, and case matters",
       scene("Studio { }\nsphere { center 0 0 0 radius 1 colour 1 0 0 }\ncylinder { 1 }\n"),
       "scene.v:3: \"Studio\" is no keyword ViVid knows at the top level\n"
       "scene.v:4: \"colour\" is no keyword of sphere\n"
       "scene.v:5: \"cylinder\" is no keyword ViVid knows at the top level\n"},
      {"braces out of balance", scene("}\nsurface { diff 1 1 1\n"),
       "scene.v:3: a \"}\" with no block to close\n"
       "scene.v:4: the surface block begun here is not closed\n"},
      {"counts and kinds of arguments",
       "studio { from 0 -10 0 at 0 0 0 res 640.5 480 }\nlight { position 0 0 }\nstudio { a 60 }\n"
       "light { type bright position 0 0 1 }\n",
       "scene.v:1: resolution wants a whole number, found \"640.5\"\n"
       "scene.v:2: position wants 3 numbers, found \"}\"\n"
       "scene.v:3: at wants 3 numbers, found \"}\"\n"
       "scene.v:4: \"bright\" is not a type ViVid knows\n"},
      {"no expressions, and nan is a word", scene("surface { diff - 1 0 }\nsurface { diff nan 0 0 }\n"),
       "scene.v:3: \"-\" is no word, number or brace (the converter writes no expressions)\n"
       "scene.v:3: diffuse wants 3 numbers, found \"}\"\n"
       "scene.v:4: diffuse wants 3 numbers, found \"nan\"\n"},
      {"directives and comments ViVid does not know or close", scene("#ifdef x\n#include\n#define\n/* open\n"),
       "scene.v:3: #ifdef is no directive ViVid knows\n"
       "scene.v:4: #include without a file name\n"
       "scene.v:5: #define without a name\n"
       "scene.v:6: a comment opened here is not closed\n"},
      {"the view",
       "studio { from 1 2 3 at 1 2 3 up 0 0 1 angle 0 }\nstudio { from 0 0 0 at 0 0 5 up 0 0 -2 angle 180 }\n",
       "scene.v:1: a view angle not between 0 and 180\n"
       "scene.v:1: the camera looks at the point it stands on\n"
       "scene.v:2: a second studio (a scene has one)\n"
       "scene.v:2: a view angle not between 0 and 180\n"
       "scene.v:2: the up direction lies along the view\n"},
      {"geometry that makes no object",
       scene("patch { vertex 0 0 0 normal 0 0 0 vertex 1 0 0 normal 0 0 1 vertex 0 1 0 normal 0 0 1 }\n"
             "patch { vertex 0 0 0 normal 0 0 1 vertex 1 1 1 normal 0 0 1 vertex 2 2 2 normal 0 0 1 }\n"
             "patch { vertex 0 0 0 normal 0 0 1 vertex 1 0 0 vertex 0 1 0 normal 0 0 1 }\n"
             "cone { base 1 1 1 base_radius 1 apex 1 1 1 apex_radius 1 }\n"
             "cone { base 0 0 0 base_radius 0 apex 0 0 1 apex_radius -1 }\n"
             "polygon { points 4 vertex 0 0 0 vertex 1 0 0 vertex 0 1 0 }\n"
             "polygon { points 3 vertex 0 0 0 vertex 1 1 0 vertex 2 2 0 }\n"
             "polygon { vertex 0 0 0 points 3 }\n"
             "ring { center 0 0 0 normal 0 0 0 radius 1 }\n"
             "transform { scale 1 0 1 }\ntransform_pop\ntransform_pop\n"
             "light { type directional position 0 0 1 }\n"),
       "scene.v:3: a patch normal of length zero\n"
       "scene.v:4: a patch of area zero\n"
       "scene.v:5: a patch that is not three vertices each with its normal\n"
       "scene.v:6: a cone of length zero (base and apex are one point)\n"
       "scene.v:7: a cone with a negative radius\n"
       "scene.v:8: a polygon of 4 points with 3 vertices\n"
       "scene.v:9: a polygon whose vertices all lie on one line\n"
       "scene.v:10: a polygon that does not begin with points\n"
       "scene.v:11: a ring normal of length zero\n"
       "scene.v:12: a scale of zero\n"
       "scene.v:14: transform_pop with no transform to pop\n"
       "scene.v:15: a directional light without a direction\n"},
  };
  for (const ReaderCase& c : cases) {
    // Made anew for each case, so that a file written for one is not found by the includes of the
    // next.
    ScratchDir dir;
    // The expected texts begin with this name.
    dir.write("scene.v", c.text);
    for (const auto& [name, text] : c.otherFiles) dir.write(name, text);
    // EXPECT and not ASSERT, so one failing case does not hide those after it; c.what tells which
    // one failed.
    EXPECT_EQ(testkit::readVividScene(dir.path() / "scene.v").problemText(), c.problems) << c.what;
  }
}

TEST(VividReader, KeepsTheCameraAndWhereTheObjectsAre) {
  ScratchDir dir;
  // The transform's steps apply in the order written. The apex 2 0 0 turns to 0 2 0 and then moves
  // to 1 2 0; moved first, it would end at 0 3 0. The sphere comes after transform_pop, so its
  // centre must stay as written.
  dir.write("scene.v",
            "studio { from 0 -10 2 at 0 0 2 up 0 0 1 angle 50 aspect 1.3333 }\n"
            "transform { rotate 0 0 90 translate 1 0 0 }\n"
            "cone { base 0 0 0 base_radius 1 apex 2 0 0 apex_radius 1 }\n"
            "transform_pop\n"
            "sphere { center 5 5 5 radius 1 }\n");
  testkit::VividReading r = testkit::readVividScene(dir.path() / "scene.v");
  EXPECT_EQ(r.problemText(), "");
  EXPECT_EQ(r.studios, 1);
  EXPECT_EQ(r.from, (testkit::Vec3{0, -10, 2}));
  EXPECT_EQ(r.up, (testkit::Vec3{0, 0, 1}));
  EXPECT_EQ(r.angle, 50);
  EXPECT_EQ(r.aspect, 1.3333);
  // Cone base, cone apex and sphere centre, in that order. ASSERT ends the test here on a wrong
  // count, since the indexing below would otherwise run past the end of the vector.
  ASSERT_EQ(r.points.size(), 3u);
  // The apex turned a quarter about z, then moved along x.
  EXPECT_NEAR(r.points[1][0], 1, 1e-12);
  // Compared within a tolerance because the sine and cosine of a quarter turn are not exact in
  // floating point.
  EXPECT_NEAR(r.points[1][1], 2, 1e-12);
  EXPECT_EQ(r.points[2], (testkit::Vec3{5, 5, 5}));
  EXPECT_EQ(r.files, (std::vector<std::string>{"scene.v"}));
}

// The dangling include a failed run can leave is told apart from every
// other problem.
TEST(VividReader, AMissingIncludeIsToldApart) {
  ScratchDir dir;
  // color.vc comes from the default library and a.vo does not exist yet, so the missing a.vo is
  // the only problem.
  dir.write("a.v", scene("#include color.vc\n#include a.vo\n"));
  EXPECT_TRUE(testkit::readVividScene(dir.path() / "a.v").onlyMissingIncludes());
  // The include is now found, but diff has one number where three are wanted: a problem of another
  // kind, which must make the answer false.
  dir.write("a.vo", "surface { diff 1 }\n");
  EXPECT_FALSE(testkit::readVividScene(dir.path() / "a.v").onlyMissingIncludes());
  dir.write("a.vo", "");
  // A bare check that every problem is a missing include would hold for an empty list, so this
  // pins down that at least one problem is needed.
  EXPECT_FALSE(testkit::readVividScene(dir.path() / "a.v").onlyMissingIncludes());  // no problem at all
}

}  // namespace
}  // namespace morwenth
