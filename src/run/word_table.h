#ifndef MORWENTH_RUN_WORD_TABLE_H_
#define MORWENTH_RUN_WORD_TABLE_H_

// The table of command-line words. A row is one word and everything it
// means: how a word of the line meets it, the field of RunOptions it sets,
// the target it asks for, its line of the help and the roads that take no
// notice of it, with the reason. Reading the words, the help, the
// completion and the passed-over warnings are loops over the rows, so a
// new word is one row. It lives with the run record, below the roads,
// because the roads say where a word of it is passed over.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "run/run.h"

namespace morwenth {

// What the words asked for once they have been read.
enum class WordsResult {
  allRead,     // every word tested; the dispatch chooses the road
  help,        // "-h": help screen
  version,     // "-v": version screen
  refusedPov,  // "pov": its message, then the help screen
  badDetail,   // "-detail" without a count it can take after it
  twoTargets,  // words that ask for two targets ("gltf 2", "2 vivid")
  dirMissing,  // "-c" without a word after it
};

// How a row's text meets a word. The texts searched for inside words are
// not looked for in a word that names a file (a map, a path): a file's name
// choosing the target or the finish is a plainly wrong result.
enum class Match {
  equals,
  contains,         // anywhere, a file's name too (".map", "-crcr")
  containsInWord,   // in any word but one that names a file ("metal")
  containsWithMap,  // as containsInWord, looked for only when a map is named
};

// How a row asks for its target. One target a run: two words that ask for
// different targets are refused, as a slip of the user's, rather than one
// of them chosen (files not asked for are worse than a refusal).
enum class TargetAsk {
  none,
  names,    // the target itself ("2", "vivid", "gltf"): another beside it is refused
  implies,  // a colouring of that tracer's ("pov-crc"): chooses it, gives way to "gltf"
  colours,  // as implies, but chooses nothing by itself ("vivid-crc": the search does)
  found,    // a text found inside another word: chooses, ViVid's before POV-Ray's, clashes with nothing
};

// Where the long help lists a word: the groups it shows after the
// traditional screen, in this order. `screen` words are on that screen
// already; `unlisted` rows are no words of their own (texts a search finds
// inside other words).
enum class HelpGroup { screen, targets, colouring, shapes, running, information, unlisted };

// The roads as far as a word's use goes, one bit each: at the dispatch, by
// target and data kind (an unknown kind is refused after the warnings), and
// on the generator's glTF road once its files are found.
enum class Road : unsigned {
  povLsystem = 1u << 0,
  povHeightField = 1u << 1,  // polygon data without -mesh
  povMesh = 1u << 2,         // either data file with -mesh
  povRefused = 1u << 3,      // a kind the POV-Ray roads refuse
  vividLsystem = 1u << 4,
  vividPatches = 1u << 5,
  vividRefused = 1u << 6,
  gltfLsystem = 1u << 7,
  gltfSurface = 1u << 8,
  gltfRefused = 1u << 9,
  gltfLines = 1u << 10,  // the generator's output.inc or output.pov, found
  gltfBlobs = 1u << 11,  // its output0.inc to output7.inc, found
};

// A set of roads.
using Roads = unsigned;
constexpr Roads roadsOf(std::initializer_list<Road> roads) {
  Roads set = 0;
  for (Road road : roads) set |= static_cast<Roads>(road);
  return set;
}

// Roads on which a word is passed over, and why, as its warning says.
struct PassedOver {
  Roads roads = 0;
  std::string_view reason = {};
};

// One word. The fields a row leaves out do nothing, so a row names only
// what its word does.
struct WordRow {
  std::string_view text = {};
  Match match = Match::equals;
  WordsResult ends = WordsResult::allRead;       // a word that ends the reading
  bool RunOptions::*flag = nullptr;              // set
  std::string RunOptions::*firstWord = nullptr;  // the first word that set `flag`, as a warning names it
  std::string RunOptions::*name = nullptr;       // the word itself, the last one kept (the map)
  std::string RunOptions::*typed = nullptr;      // the same word as typed, not lower-cased (the path opened)
  int RunOptions::*count = nullptr;              // the next word, a count
  // The next word as typed, a directory, taken from the one before it.
  std::filesystem::path RunOptions::*directory = nullptr;
  // Says where the run goes and how much it tells, not what it makes: left
  // out of the command text, which the written files quote.
  bool ofTheRun = false;
  Target target = Target::none;
  TargetAsk ask = TargetAsk::none;
  HelpGroup group = HelpGroup::unlisted;
  std::string_view help = {};  // one line of the long help; empty when unlisted
  // Where its passed-over warning stands among those of the other words
  // (0: none), then where it is passed over: the first entry that holds the
  // road gives the reason.
  int warningOrder = 0;
  PassedOver passedOver[3] = {};
};

// Every row, in the order the words are tested: the help and the word list
// follow it. A word may meet several rows (a name holding ".map" and
// "vivid"); the first one that ends the reading stops it.
std::span<const WordRow> wordRows();

// True when the run's words set what the row sets.
bool wordGiven(const WordRow& row, const RunOptions& options);

// True when the row's word does something on some road of `target` that
// converts, as its passed-over entries tell (the completion offers only
// those after a target word).
bool usedOn(const WordRow& row, Target target);

// A warning for each word of the run that `road` takes no notice of, in the
// rows' warning order.
void warnPassedOver(Run& run, Road road);

}  // namespace morwenth

#endif  // MORWENTH_RUN_WORD_TABLE_H_
