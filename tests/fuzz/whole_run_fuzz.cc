// A whole run over a fuzzed directory: an info.txt and one data, generator or
// map file, under one of the command lines users give. Besides crashes it
// catches what no run may do: end through an exception the system did not
// foresee, return another status than 0, 1 or 2, leave a temporary file, or
// come out otherwise with three workers than with one.
//
// Input: byte 0 picks the command line, byte 1 the name of the second file;
// the rest is info.txt, then, after a line "====", the second file.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "front/start_up.h"
#include "fuzz/fuzz_run.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/whole_run.h"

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

const char* const kSecondNames[] = {"tree.ray",   "tree.raw",    "output.inc", "output0.inc",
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

namespace morwenth::fuzz {

WholeRun runWholeRunInput(const std::uint8_t* data, std::size_t size, const Workers& workers) {
  WholeRun result;
  if (size < 2) return result;
  const auto& args = kCommandLines[data[0] % std::size(kCommandLines)];
  const std::string secondName = kSecondNames[data[1] % std::size(kSecondNames)];
  std::string_view rest = textOf(data + 2, size - 2);
  constexpr std::string_view kSeparator = "\n====\n";
  std::size_t cut = rest.find(kSeparator);

  FuzzRun f;
  f.run.workers = workers;
  f.dir.write("morwenth.cfg", "pictures/\r\n");
  f.dir.write("x.map", goodMap());
  f.dir.write("info.txt", rest.substr(0, cut));
  if (cut != std::string_view::npos) f.dir.write(secondName, rest.substr(cut + kSeparator.size()));

  result.ran = true;
  result.status = runMorWenth(f.run, args);
  result.unforeseen = f.run.unforeseenFault;
  result.out = f.console.out();
  result.err = f.console.err();
  result.files = testkit::filesIn(f.dir);
  return result;
}

}  // namespace morwenth::fuzz

MORWENTH_FUZZ_TARGET(whole_run) {
  const fuzz::WholeRun r = fuzz::runWholeRunInput(data, size, Workers{});
  if (!r.ran) return 0;
  // The run's own mark, not a text: a file named "morwenth" gives the
  // cause line "morwenth: not found".
  if (r.unforeseen) bug("an unforeseen exception", r.err);
  if (r.status < 0 || r.status > 2) bug("exit status " + std::to_string(r.status), r.err);
  for (const auto& [name, text] : r.files) {
    if (name.find(".morwenth-") != std::string::npos) bug("a temporary file left behind: " + name, r.err);
  }
  // Workers on tiny pieces must give the very same run.
  const fuzz::WholeRun spread = fuzz::runWholeRunInput(data, size, Workers{3, 7});
  if (spread.status != r.status || spread.unforeseen != r.unforeseen || spread.out != r.out || spread.err != r.err ||
      spread.files != r.files)
    bug("three workers gave another run than one", r.err + "\n" + spread.err);
  return 0;
}
