// Every command line the README and the manual page show a user runs on one
// of the bundled examples without a warning: a user who copies one and gets
// a warning, or a failure, has been shown a word that does nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace morwenth {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = MORWENTH_SOURCE_DIR;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The words after "morwenth", up to a comment or a following command.
std::string wordsOf(std::string command) {
  for (const char* end : {" #", " &&", " |"}) {
    const std::size_t at = command.find(end);
    if (at != std::string::npos) command.erase(at);
  }
  command.erase(0, std::string("morwenth").size());
  while (!command.empty() && command.back() == ' ') command.pop_back();
  return command;
}

// Command lines of the README: lines of its shell blocks, and code spans,
// that start with "morwenth ".
std::vector<std::string> readmeCommands() {
  std::vector<std::string> commands;
  std::istringstream lines(readText(kSource / "README.md"));
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      inBlock = !inBlock;
      continue;
    }
    if (inBlock) {
      if (line.starts_with("morwenth ")) commands.push_back(wordsOf(line));
      continue;
    }
    for (std::size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
      const std::size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string span = line.substr(open + 1, close - open - 1);
      if (span.starts_with("morwenth ")) commands.push_back(wordsOf(span));
      open = close;
    }
  }
  return commands;
}

// Command lines of the manual page's example blocks (.nf to .fi), its
// escapes undone.
std::vector<std::string> manualCommands() {
  std::vector<std::string> commands;
  std::istringstream lines(readText(kSource / "docs" / "morwenth.1"));
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == ".nf" || line == ".fi") {
      inBlock = line == ".nf";
      continue;
    }
    if (!inBlock || !line.starts_with("morwenth ")) continue;
    for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at)) line.erase(at, 1);
    commands.push_back(wordsOf(line));
  }
  return commands;
}

// The first bundled example on which `words` runs cleanly; empty when none.
std::string exampleThatRuns(const std::string& words) {
  for (const auto& entry : fs::directory_iterator(kSource / "examples")) {
    if (!fs::is_directory(entry)) continue;
    testkit::ScratchDir dir;
    testkit::copyExample(dir, entry.path().filename().string());
    testkit::RunSetup setup;
    setup.pictureDir = "";  // the example's own pictures
    const testkit::RunResult result = testkit::runIn(dir, words, setup);
    if (result.status == 0 && result.err.empty()) return entry.path().filename().string();
  }
  return {};
}

TEST(DocumentedCommands, EachRunsOnABundledExampleWithoutAWarning) {
  const struct {
    const char* file;
    std::vector<std::string> commands;
  } sources[] = {
      {"README.md", readmeCommands()},
      {"docs/morwenth.1", manualCommands()},
  };
  for (const auto& source : sources) {
    // Far fewer would mean the commands are no longer found where they are.
    EXPECT_GE(source.commands.size(), 8u) << source.file;
    for (const std::string& words : source.commands) {
      EXPECT_NE(exampleThatRuns(words), "") << source.file << ": morwenth" << words;
    }
  }
}

// The info.txt a document gives to copy: the lines of its block that
// starts with "Data file", escapes undone (a roff "\-" is a "-").
std::string infoExampleOf(const std::string& text) {
  std::istringstream lines(text);
  std::string example;
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (!inBlock && line.starts_with("Data file")) inBlock = true;
    if (!inBlock) continue;
    if (line.starts_with("```") || line == ".fi") break;
    for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at)) line.erase(at, 1);
    example += line + "\n";
  }
  return example;
}

// The info.txt each document gives, copied as a user would, converts a
// triangle data file of its name on every road that takes one.
TEST(DocumentedCommands, TheInfoFileToCopyConverts) {
  for (const char* file : {"README.md", "docs/morwenth.1"}) {
    const std::string info = infoExampleOf(readText(kSource / file));
    EXPECT_EQ(std::count(info.begin(), info.end(), '\n'), 31) << file;
    for (const char* words : {"gltf", "2 -mesh", "vivid", "-crc hills.map gltf -smooth"}) {
      testkit::ScratchDir dir;
      testkit::copyExample(dir, "surface-raw");
      dir.write("info.txt", info);
      fs::rename(dir.path() / "hills.raw", dir.path() / "terrain.raw");
      const testkit::RunResult result = testkit::runIn(dir, words);
      EXPECT_EQ(result.status, 0) << file << ": " << words;
      EXPECT_EQ(result.err, "") << file << ": " << words;
      EXPECT_TRUE(dir.exists(std::string("terrain.") + (words[0] == 'v'   ? "vo"
                                                        : words[0] == '2' ? "inc"
                                                                          : "glb")))
          << file << ": " << words;
    }
  }
}

}  // namespace
}  // namespace morwenth
