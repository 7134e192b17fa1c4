#ifndef MORWENTH_FRONT_COMMAND_LINE_H_
#define MORWENTH_FRONT_COMMAND_LINE_H_

// The command-line words: how the text is normalised and cut, the words
// read through the rows of run/word_table and the target chosen once from
// what they asked for, and the help and version screens.

#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"
#include "run/word_table.h"

namespace morwenth {

// The most cells per radius "-detail N" takes.
constexpr int kMostBlobDetail = 64;

// Leading blanks dropped, runs of blanks made one, one blank at the end
// (empty when the text holds nothing but blanks).
std::string normaliseBlanks(std::string_view text);
// The same, lower-cased: the words as the rows meet them.
std::string normaliseCommandLine(std::string_view text);
// True for a word that names a file: a map (".map" in it) or a path (a
// "/"). The texts searched for inside words are not looked for in it.
bool namesFile(std::string_view word);
// The words of a normalised command text, in order.
std::vector<std::string> cutWords(std::string_view commandText);
// Tests one word and records what it sets, but for the target, which only
// the whole line chooses; a word that ends the reading answers with
// something other than allRead.
WordsResult testWord(RunOptions& options, std::string_view word);
// The target a word asks for by itself, no map named (Target::none: none).
Target wordTarget(std::string_view word);
// True for the word whose count is the next word ("-detail").
bool takesCount(std::string_view word);
// True for the word whose directory is the next word ("-c").
bool takesDirectory(std::string_view word);
// True for a word some rule takes or some search of the words finds (the
// texts "vivid" and "pov" are looked for only when a map is named, and
// only in words that name no file).
bool isKnownWord(std::string_view word, bool mapNamed);
// The words that stand for themselves: the count after "-detail" belongs
// to that word and is left out.
std::vector<std::string> optionWords(std::string_view commandText);
// Builds commandText and tests every word, whatever its place; the first
// word that ends the run (help, version, the refused "pov", a "-detail"
// without its count, a "-c" without its directory) gives the result, else
// two targets where words ask for two (clashingWords names them). "-detail"
// reads its count, the next word, into blobDetail; "-c" its directory, the
// next word as typed. The target is set once the words are read, from what
// the rows asked for. The words of the run itself ("-c" and its directory,
// "-q") are left out of commandText, so the files come out as without them.
WordsResult parseCommandLine(RunOptions& options, std::string_view text);
// Every word a user can type that the word table holds, in table order (not
// the ".map" search, nor the texts found only inside other words).
std::vector<std::string_view> knownWordTexts();

// The traditional screen, then every other word of the table by group, the
// environment and where the manual is; at most 80 columns.
void showHelp(Console& console);
void showVersion(Console& console);

}  // namespace morwenth

#endif  // MORWENTH_FRONT_COMMAND_LINE_H_
