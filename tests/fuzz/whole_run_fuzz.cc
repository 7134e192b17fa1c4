// A whole run over a fuzzed directory: an info.txt and one data, generator or
// map file, under one of the command lines users give. Besides crashes it
// catches what no run may do: end through an exception the system did not
// foresee, return another status than 0, 1 or 2, or leave a temporary file.
//
// Input: byte 0 picks the command line, byte 1 the name of the second file;
// the rest is info.txt, then, after a line "====", the second file.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "front/start_up.h"
#include "fuzz/fuzz_run.h"
#include "fuzz/fuzz_target.h"

using namespace morwenth;

namespace {

const std::vector<std::string> kCommandLines[] = {
    {"2"},
    {"vivid"},
    {"-crc", "x.map", "vivid"},
    {"vivid-crcr", "x.map"},
    {"pov-crc", "x.map"},
    {"pov-csc"},
    {"-csc", "x.map", "vivid"},
    {"-cac", "-csc", "x.map", "vivid", "metal"},
    {"-pov37", "2"},
    {"-pov37", "pov-crcr", "x.map"},
    {"x.map", "2"},
    {"-crc", "vivid"},
};

const char* const kSecondNames[] = {"tree.ray", "tree.raw", "output.inc", "output0.inc",
                                    "output.pov", "output7.inc", "x.map"};

// A well-formed map, so the map words reach the roads unless the map itself
// is the fuzzed file.
const std::string& goodMap() {
  static const std::string text = [] {
    std::string map;
    for (int i = 1; i <= 255; ++i) map += std::to_string(i) + " " + std::to_string(255 - i) + " 128\r\n";
    return map;
  }();
  return text;
}

[[noreturn]] void bug(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "whole_run: %s\n%s\n", what.c_str(), detail.c_str());
  std::abort();
}

}  // namespace

MORWENTH_FUZZ_TARGET(whole_run) {
  if (size < 2) return 0;
  const auto& args = kCommandLines[data[0] % std::size(kCommandLines)];
  const std::string secondName = kSecondNames[data[1] % std::size(kSecondNames)];
  std::string_view rest = fuzz::textOf(data + 2, size - 2);
  constexpr std::string_view kSeparator = "\n====\n";
  std::size_t cut = rest.find(kSeparator);

  fuzz::FuzzRun f;
  f.dir.write("morwenth.cfg", "pictures/\r\n");
  f.dir.write("x.map", goodMap());
  f.dir.write("info.txt", rest.substr(0, cut));
  if (cut != std::string_view::npos) f.dir.write(secondName, rest.substr(cut + kSeparator.size()));

  int status = runMorWenth(f.run, args);
  const std::string& err = f.console.err();
  if (err.find("morwenth: ") != std::string::npos) bug("an unforeseen exception", err);
  if (status < 0 || status > 2) bug("exit status " + std::to_string(status), err);
  for (const std::string& name : f.dir.names()) {
    if (name.find(".morwenth-") != std::string::npos) bug("a temporary file left behind: " + name, err);
  }
  return 0;
}
