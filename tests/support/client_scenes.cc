/*
 * Runs a glTF conversion and its POV-Ray counterpart in one scratch directory and holds a client's
 * picture of the first against the tracer's picture of the second. The example command lines are
 * gathered as test parameters, convertWithTwin makes the file and the reference picture, and the
 * expect functions compare outline, brightness and framing. Failures are reported with non-fatal
 * expectations, so the code runs on after one and callers must cope with an empty path or outline.
 */
#include "support/client_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace morwenth::testkit {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Compares whole words, so a longer word that merely contains the one sought does not count.
bool hasWord(const std::string& line, const std::string& word) {
  for (const std::string& w : wordsOf(line)) {
    if (w == word) return true;
  }
  return false;
}

// Where a directory holds viewer data (.ray or .raw), its stem names the
// mesh scene; otherwise the generator's files make nodewick.pov.
std::string dataStem(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string ext = entry.path().extension().string();
    // The extension is compared in lower case, but the stem keeps its own: Fern.RAW gives Fern.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".ray" || ext == ".raw") return entry.path().stem().string();
  }
  return {};
}

}  // namespace

fs::path onlyGlb(const fs::path& dir) {
  fs::path found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".glb") continue;
    EXPECT_TRUE(found.empty()) << "more than one .glb: " << found << " and " << entry.path();
    found = entry.path();
  }
  EXPECT_FALSE(found.empty()) << "no .glb written in " << dir;
  return found;
}

void PrintTo(const RunLine& line, std::ostream* out) { *out << line.example << ": morwenth " << line.words; }

std::vector<RunLine> bundledLinesWith(const std::string& word) {
  std::vector<RunLine> lines;
  std::vector<fs::path> examples;
  for (const auto& entry : fs::directory_iterator(fs::path(MORWENTH_SOURCE_DIR) / "examples")) {
    if (fs::exists(entry.path() / "RUN")) examples.push_back(entry.path());
  }
  // A directory is listed in no fixed order; sorting keeps the order of the cases, and so the
  // index in their names, the same from run to run.
  std::sort(examples.begin(), examples.end());
  for (const fs::path& example : examples) {
    std::ifstream run(example / "RUN");
    for (std::string words; std::getline(run, words);) {
      // getline leaves the carriage return of a CRLF line, which would otherwise travel on with
      // the command.
      if (!words.empty() && words.back() == '\r') words.pop_back();
      if (words.empty() || words[0] == '#' || !hasWord(words, word)) continue;
      lines.push_back({example.filename().string(), words});
    }
  }
  return lines;
}

// Different lines can turn into the same letters and underscores, so the index keeps the names
// unique: fern with "gltf -detail 2" at index 4 gives fern_gltf__detail_2_4.
std::string caseName(const RunLine& line, std::size_t index) {
  std::string name = line.example + "_" + line.words;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(index);
}

// With "gltf 40 -detail 3 -pov37" the result is "40 -pov37 2", and "40 -pov37 2 -mesh" for data
// files.
std::string povrayTwin(const std::string& gltfLine, bool data) {
  std::string twin;
  const std::vector<std::string> words = wordsOf(gltfLine);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "gltf" || words[i] == "-instances" || words[i] == "-compress") continue;
    if (words[i] == "-detail") {
      ++i;  // and its number
      continue;
    }
    twin += words[i] + " ";
  }
  return twin + (data ? "2 -mesh" : "2");
}

TwinRender convertWithTwin(const ScratchDir& dir, const std::string& gltfLine) {
  TwinRender render;
  // Looked up before either run writes into the directory, so the input files alone decide it.
  const std::string stem = dataStem(dir.path());
  const RunResult gltf = runIn(dir, gltfLine);
  EXPECT_EQ(gltf.status, 0) << gltfLine << ": " << gltf.err;
  render.glb = onlyGlb(dir.path());
  render.twin = povrayTwin(gltfLine, !stem.empty());
  const RunResult pov = runIn(dir, render.twin);
  EXPECT_EQ(pov.status, 0) << render.twin << ": " << pov.err;
  // The generator's scenes are in the 2.0 language unless -pov37 says not.
  std::vector<std::string> options;
  if (stem.empty() && !hasWord(gltfLine, "-pov37")) options.push_back("+MV2.0");
  std::string messages;
  render.povray = povrayOutline(dir.path(), stem.empty() ? "nodewick.pov" : stem + ".pov", kClientWidth, kClientHeight,
                                options, &messages);
  EXPECT_FALSE(render.povray.empty()) << "POV-Ray: " << messages;
  if (!render.povray.empty()) expectInView(render.povray);
  return render;
}

void expectPovraysOutline(const OutlineMatch& match, bool asymmetric) {
  EXPECT_GE(match.iou, 0.9) << describe(match);
  // A picture that equals its mirror image would match both ways alike, so the lead over the
  // mirrored match is asked for only where the two differ.
  if (asymmetric || match.referenceSymmetry < 0.8) {
    EXPECT_GE(match.iou - match.mirroredIou, 0.1) << describe(match);
  }
}

void expectLitAsPovray(const Outline& seen, const Outline& povray) {
  const Shading client = shadingWhereBoth(seen, povray), tracer = shadingWhereBoth(povray, seen);
  const std::string both = describe(client) + "; POV-Ray: " + describe(tracer);
  // With a tracer mean of 70 the client's mean may lie between 50 and 98.
  EXPECT_GE(client.meanLuma, tracer.meanLuma / 1.4) << both;
  EXPECT_LE(client.meanLuma, tracer.meanLuma * 1.4) << both;
  EXPECT_LE(client.darkShare, tracer.darkShare + 0.05) << both;
  EXPECT_LE(client.burntShare, tracer.burntShare + 0.05) << both;
}

void expectInView(const Outline& outline) {
  const double share = coveredShare(outline);
  EXPECT_GT(share, 0.01);
  EXPECT_LT(share, 0.95);
  EXPECT_EQ(coveredOnBorder(outline), 0) << "pixels of the object on the picture's border: the frame cuts it off";
}

}  // namespace morwenth::testkit
