/*
 * Runs the command line in scratch directories and checks what "2 -mesh" leaves there: the scene,
 * the include file with the triangles, the console text and the failure ends. The small cases
 * build their input with prepare; the larger ones copy a bundled example. For the larger ones the
 * "vivid" output of the same data is the reference: patchesOf and meshOf parse the two formats
 * into lists of Written, which are then compared whole. A directory has to be filled before runIn,
 * and the outputs are read back from it afterwards.
 */
#include "pov/mesh_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/banner_lines.h"
#include "support/scratch.h"
#include "support/vivid_reader.h"
#include "viewer/colour_map.h"

namespace morwenth {
namespace {

using testkit::crlf;
using testkit::InfoFixture;
using testkit::linesOf;
using testkit::RunResult;
using testkit::ScratchDir;
using Lines = std::vector<std::string>;

// The heading that also opens the error text when the data file named by info.txt is missing; the
// cause line follows it. The comparison is exact, so the blank lines and the spelling count.
const std::string kInfoFailure = "\n  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<\n\n";
const std::string kNameFieldNote = " (the object name on info.txt line 17, whose field starts at column 16)";

// A colour map whose line i is "i 0 255", so each entry's texts name it.
std::string markedMap() {
  // The loop starts at 1 and writes 255 lines, so the file gives nothing for entry 0. The tests
  // below expect entry 0 to be black, "0 0 0", where every other entry has blue 1.
  Lines map;
  for (int i = 1; i <= 255; ++i) map.push_back(std::to_string(i) + " 0 255");
  return crlf(map);
}

// info.txt naming `dataName` (extent -2 -3 -1 to 2 3 9, from 1 2 3), the
// data file and the marked map hills.map.
void prepare(const ScratchDir& dir, const std::string& dataName, const std::string& data) {
  // Both fields get the same name, so the data file that is read and the stem of the output names
  // agree: tree.ray leads to tree.pov and tree.inc.
  InfoFixture info;
  info.dataField = dataName + ")";
  info.nameField = dataName + ")";
  dir.write("info.txt", testkit::infoText(info));
  dir.write(dataName, data);
  dir.write("hills.map", markedMap());
}

// Drops whatever is printed before the conversion starts. If that line is missing, find gives npos
// and substr throws, which fails the test.
std::string conversionLines(const RunResult& r) { return r.out.substr(r.out.find("Converting info.txt (")); }

// The lines of `text` from the first that starts with `first` to the next
// that starts with `last`, both included.
Lines linesBetween(const std::string& text, const std::string& first, const std::string& last) {
  // The search for the end begins one line after the start, so the same prefix can serve for both:
  // "object { light_source" twice gives the first two lights and what lies between them. A missing
  // start or end gives an empty list, which callers have to catch by its size.
  const Lines all = linesOf(text);
  auto from = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.starts_with(first); });
  if (from == all.end()) return {};
  auto to = std::find_if(from + 1, all.end(), [&](const std::string& l) { return l.starts_with(last); });
  return to == all.end() ? Lines{} : Lines(from, to + 1);
}

// Three vertex lines make one triangle. Its mean x and mean y are both 1/3, which the radial
// colour case further down relies on.
const char kWorkedExample[] = "0 0 0 \r\n1 0 0 \r\n0 1 1 \r\n";

// Follows one triangle through the whole run. Data of this kind is moved before it is written: z
// is measured from the lowest z in info.txt, -1, and y changes sign, so the vertex 0 1 1 becomes
// the corner (0, -1, 2). Swapping y and z then gives < 0 , 2 ,-1 > in the include file.
TEST(MeshScene, TheWorkedExampleEndToEnd) {
  ScratchDir dir;
  prepare(dir, "tree.ray", kWorkedExample);
  RunResult r = testkit::runIn(dir, "2 -mesh");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(conversionLines(r),
            "Converting info.txt (tree.ray) to tree.pov + tree.inc......\n"
            "(for POV v3.7)\n"
            "Reading (tree.ray).........\n"
            "Total triangles : 1 \n"
            "Done!\n");
  // The patch's corners (0, 0, 1), (1, 0, 1), (0, -1, 2) in POV-Ray's axes.
  EXPECT_EQ(dir.read("tree.inc"), crlf({"// ___tree.inc___", "#declare Surface = mesh {",
                                        " triangle { < 0 , 1 , 0 >,< 1 , 1 , 0 >,< 0 , 2 ,-1 > }",
                                        " texture { Surface_texture }", "}", "//  Number of triangles = 1 "}));
  // The expected scene is put together from three sources: the banner, the camera and lights of
  // another run, and the fixed lines in rest.
  const Lines banner = testkit::bannerLines(testkit::Banner::pov37, "tree.pov", "tree.ray",
                                            {
                                                "#version 3.7;",
                                                "global_settings { assumed_gamma 2.2 }",
                                                "# include \"colors.inc\"",
                                            });
  const Lines rest = {
      "",
      "#declare Surface_finish = finish { ambient 0.15 diffuse 0.75 specular 0.2 roughness 0.05 };",
      "#declare Surface_texture = texture { pigment { color Plum } finish { Surface_finish } };",
      "",
      "# include \"tree.inc\"",
      "",
      "object { Surface }",
      "",
  };
  // The camera and the lights are those of the height-field scene.
  ScratchDir heightField;
  // The second directory gets the same info.txt and data, so both scenes are built from the same
  // extent and their cameras can be compared as text.
  prepare(heightField, "tree.ray", kWorkedExample);
  ASSERT_EQ(testkit::runIn(heightField, "2").status, 0);
  const std::string fieldScene = heightField.read("tree.pov");
  Lines expected = banner;
  for (const Lines& piece : {linesBetween(fieldScene, "camera {", "}"), Lines{""},
                             linesBetween(fieldScene, "object { light_source", "object { light_source"), rest})
    expected.insert(expected.end(), piece.begin(), piece.end());
  // The camera takes 8 lines, then come a blank and 2 lights. Without this check an empty result
  // from linesBetween would go unnoticed if the mesh scene lacked the same block.
  ASSERT_EQ(expected.size(), banner.size() + 8 + 1 + 2 + rest.size());
  EXPECT_EQ(dir.read("tree.pov"), crlf(expected));
  // The list is exact, so a stray file left by the run fails the test as well.
  EXPECT_EQ(dir.names(), (Lines{"hills.map", "info.txt", "morwenth.cfg", "tree.inc", "tree.pov", "tree.ray"}));
}

// Shows that metal changes the finish and not the texture, and that a map replaces Surface_texture
// by a declaration for the entry in use. In the radial sum the 5 is 2 + 3, the largest x and y of
// the extent in info.txt.
TEST(MeshScene, TheFinishAndTheTextureByTheWords) {
  struct Case {
    const char* words;
    const char* finish;  // its line, after "#declare Surface_finish = finish { "
    Lines textures;
  } cases[] = {
      {"2 -mesh",
       "ambient 0.15 diffuse 0.75 specular 0.2 roughness 0.05 };",
       {"#declare Surface_texture = texture { pigment { color Plum } finish { Surface_finish } };"}},
      {"2 -mesh metal",
       "metallic ambient 0.15 diffuse 0.5 brilliance 2 specular 0.8 roughness 0.02 reflection 0.2 };",
       {"#declare Surface_texture = texture { pigment { color Plum } finish { Surface_finish } };"}},
      // Radial: (1/3 + 1/3) / 5 × 255 = 34.
      {"-crc metal.map 2 -mesh metal",
       "metallic ambient 0.15 diffuse 0.5 brilliance 2 specular 0.8 roughness 0.02 reflection 0.2 };",
       {"#declare Colour_34 = texture { pigment { color red .1333 green 0 blue 1} finish { Surface_finish } };"}},
      {"-crc metal.map 2 -mesh",  // the text inside a file's name turns nothing on
       "ambient 0.15 diffuse 0.75 specular 0.2 roughness 0.05 };",
       {"#declare Colour_34 = texture { pigment { color red .1333 green 0 blue 1} finish { Surface_finish } };"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    prepare(dir, "tree.ray", kWorkedExample);
    // The map's name contains the word metal on purpose, so the last case can show that words are
    // matched whole and not inside a file name.
    dir.write("metal.map", markedMap());
    RunResult r = testkit::runIn(dir, c.words);
    ASSERT_EQ(r.status, 0) << c.words << r.err;
    const Lines declarations = linesBetween(dir.read("tree.pov"), "#declare Surface_finish", "# include \"tree.inc");
    // The 3 are the finish line before the textures, and the blank and the include line after
    // them. The slice below cuts those off again, one in front and two behind.
    ASSERT_EQ(declarations.size(), c.textures.size() + 3) << c.words;
    EXPECT_EQ(declarations[0], std::string("#declare Surface_finish = finish { ") + c.finish) << c.words;
    EXPECT_EQ(Lines(declarations.begin() + 1, declarations.end() - 2), c.textures) << c.words;
  }
}

// One triangle of a ViVid object file or of a mesh, with the numbers as
// written, the mesh's put back in the viewer's axes.
struct Written {
  // Numbers stay text, so two triangles are equal only if both files print the same digits; no
  // rounding difference is tolerated.
  std::array<Lines, 3> corners;  // x y z
  std::array<Lines, 3> normals;  // empty for a flat mesh triangle
  int colour = -1;               // the map entry; -1 without one
  bool operator==(const Written&) const = default;
};

// The blank added to the text flushes the last number. Empty pieces are skipped, so mixed
// separators do no harm: " 0 , 2 ,-1 " gives 0, 2 and -1.
Lines numbersOf(const std::string& text) {
  Lines numbers;
  std::string n;
  for (char c : text + " ") {
    if (c == ' ' || c == ',') {
      if (!n.empty()) numbers.push_back(n);
      n.clear();
    } else {
      n.push_back(c);
    }
  }
  return numbers;
}

// Swapping y and z is its own inverse, so this undoes what the mesh writer did: 0 2 -1 becomes 0
// -1 2. The list must hold three numbers.
Lines viewerAxes(Lines pov) { return {pov[0], pov[2], pov[1]}; }

std::vector<Written> patchesOf(const std::string& objectFile) {
  // Maps the full text of a surface line back to its map entry. This works because markedMap gives
  // each entry a different red.
  std::map<std::string, int> entries;
  for (int i = 0; i < 256; ++i)
    entries[i == 0 ? "surface {f_base  diff 0 0 0}" : "surface {f_base  diff" + componentText(i) + " 0 1}"] = i;
  std::vector<Written> patches;
  int colour = -1;
  Written w;
  int corner = 0;
  for (const std::string& line : linesOf(objectFile)) {
    if (line.starts_with("surface")) {
      // A surface line colours all patches after it until the next one. A line that matches no
      // entry makes at throw, and a file with no surface line leaves the colour at -1.
      colour = entries.at(line);
      continue;
    }
    // A vertex line holds the corner and then its normal. The offsets 7 and 8 are the lengths of
    // "vertex " and " normal ", and a closing brace stuck to the last number is removed before
    // splitting.
    const auto vertex = line.find("vertex "), normal = line.find(" normal ");
    if (vertex == std::string::npos) continue;
    w.corners[corner] = numbersOf(line.substr(vertex + 7, normal - vertex - 7));
    std::string normalText = line.substr(normal + 8);
    if (normalText.ends_with("}")) normalText.pop_back();
    w.normals[corner] = numbersOf(normalText);
    // A patch is complete at its third corner. All fields of w are overwritten for the next patch,
    // so it needs no clearing.
    if (++corner == 3) {
      w.colour = colour;
      patches.push_back(w);
      corner = 0;
    }
  }
  return patches;
}

// Relies on each triangle standing on one line of the include file. Lines that begin otherwise,
// such as the header, the mesh's own texture and the closing count, are passed over.
std::vector<Written> meshOf(const std::string& includeFile) {
  std::vector<Written> triangles;
  const std::regex point("<([^>]*)>"), texture(R"(texture \{ Colour_(\d+) \})");
  for (const std::string& line : linesOf(includeFile)) {
    if (!line.starts_with(" triangle {") && !line.starts_with(" smooth_triangle {")) continue;
    Lines points;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), point); it != std::sregex_iterator(); ++it)
      points.push_back((*it)[1]);
    Written w;
    // A smooth triangle lists corner and normal in turn, so the corners are points 0, 2 and 4 and
    // the normals 1, 3 and 5. A flat one has just its three corners, and its normals stay empty.
    const bool smooth = points.size() == 6;
    // An EXPECT, because ASSERT returns without a value and so cannot be used in a function that
    // returns one.
    EXPECT_TRUE(points.size() == 3 || smooth) << line;
    for (std::size_t i = 0; i < 3; ++i) {
      w.corners[i] = viewerAxes(numbersOf(points[smooth ? 2 * i : i]));
      if (smooth) w.normals[i] = viewerAxes(numbersOf(points[2 * i + 1]));
    }
    std::smatch m;
    // A triangle without a Colour_ texture of its own keeps -1, the same value patchesOf gives
    // when there is no map.
    if (std::regex_search(line, m, texture)) w.colour = std::stoi(m[1]);
    triangles.push_back(w);
  }
  return triangles;
}

// Returns everything after the label to the end of the output, so the count, the line on
// degenerate triangles and the closing "Done!" are compared together.
std::string totalsOf(const RunResult& r, const std::string& label) {
  const std::string out = r.out.substr(r.out.find(label) + label.size());
  return out;
}

// The mesh holds the patches' very corners, colours and (smoothed) normals,
// the same triangles left out; the scene declares each colour used, once.
TEST(MeshScene, TheTrianglesAreThePatchesInPovRaysAxes) {
  // The words go to both runs, so one colouring and smoothing rule applies to patches and mesh
  // alike. The -cac cases use hills.raw, since that rule belongs to triangle data.
  struct Case {
    const char* example;
    const char* dataName;
    std::string words;  // before "vivid" or "2 -mesh"
  } cases[] = {
      {"surface-ray", "hills.ray", ""},
      {"surface-ray", "hills.ray", "hills.map"},
      {"surface-ray", "hills.ray", "-crc hills.map"},
      {"surface-ray", "hills.ray", "-csc hills.map"},
      {"surface-ray", "hills.ray", "-smooth"},
      {"surface-ray", "hills.ray", "-smooth hills.map"},
      {"surface-raw", "hills.raw", ""},
      {"surface-raw", "hills.raw", "hills.map"},
      {"surface-raw", "hills.raw", "-crc hills.map"},
      {"surface-raw", "hills.raw", "-csc hills.map"},
      {"surface-raw", "hills.raw", "-cac hills.map"},
      {"surface-raw", "hills.raw", "-cac -crc hills.map"},
      {"surface-raw", "hills.raw", "-smooth -crc hills.map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": " + c.words);
    ScratchDir vivid, mesh;
    for (const ScratchDir* d : {&vivid, &mesh}) {
      testkit::copyExample(*d, c.example);
      d->write("hills.map", markedMap());
      // Two degenerate triangles, to be left out alike.
      const std::string more = std::string(c.dataName) == "hills.ray"
                                   ? "1 1 1 \r\n1 1 1 \r\n0 0 0 \r\n0 0 0 \r\n1 1 1 \r\n2 2 2 \r\n"
                                   : "1 1 1 2 2 2 3 3 3\r\n0 0 0 0 0 0 1 1 1\r\n";
      // Each addition holds one triangle with two equal corners and one whose three different
      // corners lie on a straight line, so both ways of having no area are covered in both
      // formats.
      d->write(c.dataName, d->read(c.dataName) + more);
    }
    RunResult patches = testkit::runIn(vivid, c.words + " vivid");
    RunResult triangles = testkit::runIn(mesh, c.words + " 2 -mesh");
    ASSERT_EQ(patches.status, 0) << patches.err;
    ASSERT_EQ(triangles.status, 0) << triangles.err;
    EXPECT_EQ(testkit::vividProblemsIn(vivid.path()), "");
    EXPECT_EQ(totalsOf(triangles, "Total triangles :"), totalsOf(patches, "Total patches :"));
    EXPECT_NE(triangles.out.find("Degenerate triangles (excluded):  2 \n"), std::string::npos) << triangles.out;

    std::vector<Written> expected = patchesOf(vivid.read("hills.vo"));
    // Makes sure there is something to compare, since two empty lists would be equal. The 128
    // leave out the two triangles added above.
    ASSERT_EQ(expected.size(), 128u);
    // The ViVid file carries normals for flat patches too, while a flat mesh triangle has none, so
    // they are cleared before comparing.
    if (c.words.find("-smooth") == std::string::npos) {
      for (Written& w : expected) w.normals = {};
    }
    const std::vector<Written> got = meshOf(mesh.read("hills.inc"));
    // The comparison covers the order as well: the mesh must list its triangles as the patches
    // come.
    EXPECT_EQ(got, expected);

    // Each colour named by a triangle is declared once, with its map entry.
    std::vector<std::string> declared;
    for (const std::string& line : linesOf(mesh.read("hills.pov")))
      if (line.starts_with("#declare Colour_")) declared.push_back(line);
    std::vector<int> used;
    for (const Written& w : got)
      if (w.colour >= 0) used.push_back(w.colour);
    // Sorted and freed of duplicates, entries 7, 3, 3 become 3, 7. As the declarations are
    // compared by position, the scene must declare its colours in ascending order. Without a map
    // the list is empty, and no declaration may appear.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    ASSERT_EQ(declared.size(), used.size());
    for (std::size_t i = 0; i < used.size(); ++i) {
      const int e = used[i];
      EXPECT_EQ(declared[i], "#declare Colour_" + std::to_string(e) + " = texture { pigment { color red" +
                                 (e == 0 ? std::string(" 0 green 0 blue 0 ") : componentText(e) + " green 0 blue 1") +
                                 "} finish { Surface_finish } };");
    }
  }
}

TEST(MeshScene, SmoothingIsTheOnlyChangeToThePatches) {
  ScratchDir plain, smooth;
  for (const ScratchDir* d : {&plain, &smooth}) testkit::copyExample(*d, "surface-raw");
  ASSERT_EQ(testkit::runIn(plain, "hills.map vivid").status, 0);
  RunResult r = testkit::runIn(smooth, "-smooth hills.map vivid");
  ASSERT_EQ(r.status, 0);
  const Lines a = linesOf(plain.read("hills.vo")), b = linesOf(smooth.read("hills.vo"));
  ASSERT_EQ(a.size(), b.size());
  int changed = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The position found in the plain file cuts both lines, so everything before the normal must
    // agree. On a line without a normal it is npos and the whole line is compared.
    const auto n = a[i].find(" normal ");
    EXPECT_EQ(a[i].substr(0, n), b[i].substr(0, n));
    changed += a[i] != b[i];
  }
  // The 128 patches have 384 corner lines, of which more than 300 must differ.
  EXPECT_GT(changed, 300);  // the corners inside the surface
  EXPECT_EQ(testkit::vividProblemsIn(smooth.path()), "");
  EXPECT_EQ(plain.read("hills.v"), smooth.read("hills.v"));
}

// The first triangle repeats a corner and the third has its corners on one line, so just the
// second is written. Triangle data is not moved as the vertex lines are: 0 1 1 stays 0 1 1 after
// the swap of y and z.
TEST(MeshScene, DataFilesWithoutTrianglesAndWithDegenerateOnes) {
  struct Case {
    const char* dataName;
    const char* data;
    Lines include;
    const char* totals;
  } cases[] = {
      // A file without a triangle is refused (the cause-line tests).
      {"tree.raw",
       "1 1 1 1 1 1 2 2 2\r\n0 0 0 1 0 0 0 1 1\r\n0 0 0 2 0 0 1 0 0\r\n",
       {"// ___tree.inc___", "#declare Surface = mesh {", " triangle { < 0 , 0 , 0 >,< 1 , 0 , 0 >,< 0 , 1 , 1 > }",
        " texture { Surface_texture }", "}", "//  Number of triangles = 1 "},
       "Total triangles : 1 \nDegenerate triangles (excluded):  2 \nDone!\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    prepare(dir, c.dataName, c.data);
    RunResult r = testkit::runIn(dir, "2 -mesh");
    ASSERT_EQ(r.status, 0) << c.data << r.err;
    EXPECT_EQ(dir.read("tree.inc"), crlf(c.include)) << c.data;
    EXPECT_EQ(totalsOf(r, "Reading (" + std::string(c.dataName) + ").........\n"), c.totals) << c.data;
    // The scene ends with a blank line, which puts the object line second from the end.
    const Lines scene = linesOf(dir.read("tree.pov"));
    const bool shown = c.include.size() > 2;
    EXPECT_EQ(scene[scene.size() - 2],
              shown ? "object { Surface }" : "// " + std::string(c.dataName) + " holds no triangle to show")
        << c.data;
  }
}

// The patch roads' failure ends; neither file is written, so no scene names
// an include that is not there, and the earlier ones stay.
TEST(MeshScene, FailureEndsWriteNeitherFile) {
  // Each expected text is a heading followed by a cause line. Vertex data is judged line by line,
  // triangle data by its count of words, so "object {" is reported there as 2 numbers. In the
  // division cases z is -1 throughout, the lowest z of info.txt, which makes the heights above it
  // 0.
  struct Case {
    const char* what;
    const char* dataName;  // empty: no data file at all
    const char* data;
    const char* words;
    std::string err;
  } cases[] = {
      {"no data file", "", "", "2 -mesh", kInfoFailure + "tree.ray: not found" + kNameFieldNote + "\n"},
      {"no map", "tree.ray", kWorkedExample, "nothere.map 2 -mesh",
       "nothere.map not found, or incomplete ...>> exiting\nnothere.map: not found\n"},
      {"object { in the second place", "tree.ray", "0 0 0 \r\nobject {\r\n0 1 1 \r\n", "2 -mesh",
       "Can not find tree.ray       >> exiting\n"
       "tree.ray line 2: \"object {\" where a vertex needs three numbers, each ended by a blank\n"},
      {"the file ends inside a group", "tree.ray", "0 0 0 \r\n1 0 0 \r\n", "2 -mesh -smooth",
       "Can not find tree.ray       >> exiting\ntree.ray: ends after line 2, inside a triangle (three vertex lines "
       "each)\n"},
      {"all heights 0, by height", "tree.ray", "0 0 -1 \r\n1 0 -1 \r\n0 1 -1 \r\n", "2 -mesh",
       "Can not find tree.ray       >> exiting\ntree.ray line 3: division by zero\n"},
      {"all heights 0 on triangle data, with a map", "tree.raw", "0 0 -1 1 0 -1 0 1 -1\r\n", "hills.map 2 -mesh",
       "Can not find tree.raw       >> exiting\ntree.raw line 1: division by zero\n"},
      {"eight numbers", "tree.raw", "0 0 0 1 0 0 0 1\r\n", "2 -mesh -smooth",
       "Can not find tree.raw       >> exiting\ntree.raw line 1: 8 numbers where a triangle needs 9\n"},
      {"object { on triangle data", "tree.raw", "object {\r\n0 0 0 1 0 0 0 1 1\r\n", "2 -mesh",
       "Can not find tree.raw       >> exiting\ntree.raw line 1: 2 numbers where a triangle needs 9\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // With no data file wanted, one is still prepared under tree.ray and then removed, so info.txt
    // names a file that is not there.
    const std::string name = *c.dataName != 0 ? c.dataName : "tree.ray";
    prepare(dir, name, c.data);
    if (*c.dataName == 0) std::filesystem::remove(dir.path() / name);
    dir.write("tree.pov", "an earlier scene\r\n");
    dir.write("tree.inc", "an earlier include\r\n");
    RunResult r = testkit::runIn(dir, c.words);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(dir.read("tree.pov"), "an earlier scene\r\n") << c.what;
    EXPECT_EQ(dir.read("tree.inc"), "an earlier include\r\n") << c.what;
    // A failed run may not leave a file whose name begins with a dot either.
    for (const std::string& n : dir.names()) EXPECT_NE(n[0], '.') << c.what << ": left " << n;
  }
}

// Both files are created before the data file is read, as the patch roads
// create theirs: a name taken by a directory ends under its own heading.
TEST(MeshScene, AnOutputNameTakenByADirectoryEndsBeforeTheDataFileIsRead) {
  // The listing at the end also shows that the other output is not left behind: with tree.inc
  // taken there is no tree.pov, even though both are created early.
  for (const char* taken : {"tree.pov", "tree.inc"}) {
    ScratchDir dir;
    prepare(dir, "tree.ray", kWorkedExample);
    std::filesystem::create_directory(dir.path() / taken);
    RunResult r = testkit::runIn(dir, "2 -mesh");
    EXPECT_EQ(r.status, 1) << taken;
    EXPECT_EQ(r.err, "Can not write " + std::string(taken) + "\nCan not write " + taken +
                         ": that name is taken by a directory or other non-file\n")
        << taken;
    EXPECT_EQ(r.out.find("Reading (tree.ray)"), std::string::npos) << taken;
    EXPECT_EQ(dir.names(), (Lines{"hills.map", "info.txt", "morwenth.cfg", taken, "tree.ray"})) << taken;
  }
}

// The mesh scene is already written for POV-Ray 3.7, so -pov37 has nothing to add. The second half
// runs the same kind of data with "2" alone, which is refused with a hint at the words that do
// accept it.
TEST(MeshScene, Pov37ChangesNothingAndTriangleDataNeedsTheWord) {
  ScratchDir plain, pov37;
  for (const ScratchDir* d : {&plain, &pov37}) testkit::copyExample(*d, "surface-raw");
  ASSERT_EQ(testkit::runIn(plain, "-crc hills.map 2 -mesh").status, 0);
  RunResult r = testkit::runIn(pov37, "-crc hills.map 2 -mesh -pov37");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(plain.read("hills.pov"), pov37.read("hills.pov"));
  EXPECT_EQ(plain.read("hills.inc"), pov37.read("hills.inc"));

  ScratchDir refused;
  testkit::copyExample(refused, "surface-raw");
  RunResult without = testkit::runIn(refused, "2");
  EXPECT_EQ(without.status, 1);
  EXPECT_EQ(without.err,
            "\nINFO.TXT was not made with a .ray or .vol file!  -> Exit.\n"
            "info.txt line 1: data of kind \"raw\"; POV-Ray takes \"ray\" or \"vol\"; \"2 -mesh\" or \"gltf\" takes "
            "\"raw\"\n");
}

}  // namespace
}  // namespace morwenth
