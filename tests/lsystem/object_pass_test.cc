// The object pass as a target sees it: the values of each branch and leaf
// (or a copied file's lines), in file order, and the tally of the lines
// passed over, the same for one worker and for many with pieces of a line.

#include "lsystem/object_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/scratch.h"

namespace morwenth {
namespace {

using testkit::ScratchDir;

// Runs the object pass over small scratch files and compares, as text, what reaches the target.
// passFile drives passObjects with a RecordingSink; the pieces it makes turn each call into one
// string, and join gathers the strings in file order, filling in a surface name the piece could
// not know itself. The expected lists hold for one worker and for three, so the cut into pieces
// must not show. The text below is the placeholder for such a name.
constexpr char kCarried[] = "<carried>";

// Each object as one line of text: what it is, its colour, its surface
// name (a leaf), where it stands and its size.
struct RecordingPiece final : ObjectPiece {
  std::vector<std::string> seen;
  void clear() override { seen.clear(); }
  // While nameCarriedIn is set, the name in force comes from an earlier piece, so the placeholder
  // is written and join fills it in. The first corner is enough to tell the test leaves apart:
  // <1,2,-3> for kLeaf, <0.5,0,0> for kPlainLeaf.
  void leaf(const LineContext& context, const LeafValues& leaf) override {
    std::ostringstream s;
    const Point3& c = leaf.corner[0];
    s << "leaf " << leaf.colourName << " " << (context.nameCarriedIn ? kCarried : context.surfaceName) << " <" << c.x
      << "," << c.y << "," << c.z << ">";
    seen.push_back(s.str());
  }
  void branch(const LineContext&, const CylinderValues& b, const Point3& scale) override {
    std::ostringstream s;
    const Point3& t = b.translation;
    // Blanks held in the names are kept, hence three blanks before t_base and two after it in the
    // expected texts. Numbers print with the stream's default six digits, so the cases use values
    // such as 0.375 that come out whole.
    s << "branch " << b.colourName << " " << b.finishName << " r" << b.radius << " l" << b.length << " at <" << t.x
      << "," << t.y << "," << t.z << "> scale <" << scale.x << "," << scale.y << "," << scale.z << ">";
    seen.push_back(s.str());
  }
  // The expected lists have "line " entries for copiedText alone; in the other forms a call here
  // would show up as an extra object.
  void passedOver(std::string_view line) override { seen.push_back("line " + std::string(line)); }
};

struct RecordingSink final : ObjectSink {
  std::vector<std::string> objects;
  std::unique_ptr<ObjectPiece> piece() override { return std::make_unique<RecordingPiece>(); }
  void join(ObjectPiece& piece, std::string_view carriedName) override {
    // The cast holds because piece() makes nothing but RecordingPiece. Each string is copied, so
    // filling in the name leaves the piece as it was.
    for (std::string seen : static_cast<RecordingPiece&>(piece).seen) {
      const std::size_t at = seen.find(kCarried);
      // One replacement is enough, as leaf() writes the placeholder at most once per string.
      // sizeof counts the closing NUL, hence the minus 1.
      if (at != std::string::npos) seen.replace(at, sizeof kCarried - 1, carriedName);
      objects.push_back(seen);
    }
  }
};

struct Passed {
  std::vector<std::string> objects;
  ObjectLines tally;
  std::string surfaceName;  // as the last line left it
};

// The file is called output.inc whatever the form, and the fault test expects that name in the
// message. The result owns its strings, so it outlives the scratch directory.
Passed passFile(const std::string& text, ObjectForm form, int workers) {
  ScratchDir dir;
  dir.write("output.inc", text);
  TextReader source(dir.path() / "output.inc");
  RunOptions options;
  LineContext context{options, {-2, -3, -1}, {2, 3, 9}};
  RecordingSink sink;
  // The 1 asks for the smallest pieces, so that with three workers a finish word and a later leaf
  // that needs it fall into different pieces.
  ObjectPass pass{form, Workers{workers, 1}};
  Passed passed;
  passed.tally = passObjects(pass, context, source, sink);
  passed.objects = sink.objects;
  passed.surfaceName = context.surfaceName;
  return passed;
}

constexpr char kLeaf[] = "triangle { <1, 2, -3> , <4, 5, 6> , <7, 8, 9> finish { t_leaf } pigment { col_4 } }";
constexpr char kPlainLeaf[] = "triangle { <0.5, 0, 0> , <4, 5, 6> , <7, 8, 9> pigment { col_1 } }";
// The three scale numbers differ, so a swapped or lost one shows: the object form hands on
// <0.5,2,0.25>, the include form <0,0,0>.
constexpr char kBranch[] =
    "object { l_base finish { t_base } pigment { col_2 } scale <0.5, 2, 0.25> "
    "rotate <0, 0, 30> rotate <10, 45, 0> translate <1.5, -2.5, 3> }";

constexpr char kOtherColourBranch[] =
    "object { l_base finish { t_base } pigment { col_16 } scale <1, 1, 1> rotate <0, 0, 0> rotate <0, 0, 0> "
    "translate <0, 0, 0> }";
constexpr char kScaleRunOnBranch[] =
    "object { l_base finish { t_base } pigment { col_1 } scale <1, 1, 1rotate <0, 0, 0> rotate <0, 0, 0> "
    "translate <0, 0, 0> }";

const struct PassCase {
  const char* what;
  ObjectForm form;
  std::vector<std::string> lines;
  std::vector<std::string> objects;
  // objectLines counts lines, not objects: a line holding a leaf and a branch hands over two
  // objects but counts 1.
  std::uint64_t objectLines, leftOut;
  // Line numbers from 1, with blank lines and remarks counted: "stray words", a branch, a blank
  // line and "more words" give {1, 4}.
  std::vector<long> named;
  // Compared for includeFile alone; the other forms leave it "".
  const char* surfaceName;
} kCases[] = {
    {"leaves carry their finish word to the leaves after them, across pieces",
     ObjectForm::includeFile,
     {kLeaf, kPlainLeaf, "// a remark", kPlainLeaf},
     {"leaf col_4  l_leaf <1,2,-3>", "leaf col_1  l_leaf <0.5,0,0>", "leaf col_1  l_leaf <0.5,0,0>"},
     3,
     0,
     {},
     "l_leaf"},
    {"a branch of output.inc has no scale of its own; lines of neither kind are named",
     ObjectForm::includeFile,
     {"stray words", kBranch, "", "more words"},
     {"branch col_2   t_base  r0.375 l3 at <1.5,-2.5,3> scale <0,0,0>"},
     1,
     2,
     {1, 4},
     ""},
    {"a line holding both is the leaf, then the branch, which reads the line's first finish and colour",
     ObjectForm::includeFile,
     {std::string(kLeaf) + " " + kBranch},
     {"leaf col_4  l_leaf <1,2,-3>", "branch col_4   t_leaf  r0.375 l3 at <1.5,-2.5,3> scale <0,0,0>"},
     1,
     0,
     {},
     "l_leaf"},
    {"output.pov's branches keep their three scale numbers",
     ObjectForm::objectFile,
     {kBranch, kLeaf},
     {"branch col_2   t_base  r0.375 l3 at <1.5,-2.5,3> scale <0.5,2,0.25>", "leaf col_4   <1,2,-3>"},
     2,
     0,
     {},
     ""},
    {"output.pov's lines that do not read, or name another colour, are left out whole",
     ObjectForm::objectFile,
     {"// a remark", kOtherColourBranch, kScaleRunOnBranch, "sphere { <0, 0, 0> 1 }", kLeaf},
     {"leaf col_4   <1,2,-3>"},
     1,
     3,
     {2, 3, 4},
     ""},
    {"a copied file's lines are handed over as they stand, none taken apart",
     ObjectForm::copiedText,
     {kLeaf, "", "  // a remark", "sphere { <0, 0, 0> 1 }"},
     {std::string("line ") + kLeaf, "line ", "line   // a remark", "line sphere { <0, 0, 0> 1 }"},
     0,
     0,
     {},
     ""},
};

TEST(ObjectPass, HandsEachObjectsValuesInFileOrderForEveryWorkerCount) {
  for (const PassCase& c : kCases) {
    std::string text;
    for (const std::string& line : c.lines) text += line + "\n";
    for (const int workers : {1, 3}) {
      const Passed passed = passFile(text, c.form, workers);
      EXPECT_EQ(passed.objects, c.objects) << c.what << ", workers " << workers;
      EXPECT_EQ(passed.tally.objects, c.objectLines) << c.what;
      EXPECT_EQ(passed.tally.leftOut, c.leftOut) << c.what;
      EXPECT_EQ(passed.tally.named, c.named) << c.what;
      // Remarks and blank lines count here although they are neither objects nor left out: the
      // first case has 4 lines, 3 object lines and 0 left out.
      EXPECT_EQ(passed.tally.lines, static_cast<long>(c.lines.size())) << c.what;
      if (c.form == ObjectForm::includeFile) {
        EXPECT_EQ(passed.surfaceName, c.surfaceName) << c.what;
      }
    }
  }
}

// output.inc's first line that does not read ends the pass at that line.
TEST(ObjectPass, ALineThatDoesNotReadEndsThePass) {
  const std::string text =
      std::string(kLeaf) + "\n" + kLeaf + "\ntriangle { <1, 2, 3 pigment { col_1 } }\n" + kLeaf + "\n";
  for (const int workers : {1, 3}) {
    try {
      passFile(text, ObjectForm::includeFile, workers);
      ADD_FAILURE() << "no fault, workers " << workers;
    } catch (const Fault& f) {
      // The number must count from the start of the file even when the bad line sits in a later
      // piece; the colon keeps a number such as 30 from matching.
      EXPECT_TRUE(std::string(f.what()).starts_with("output.inc line 3: ")) << f.what();
    }
  }
}

}  // namespace
}  // namespace morwenth
