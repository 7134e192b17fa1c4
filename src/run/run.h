#ifndef MORWENTH_RUN_RUN_H_
#define MORWENTH_RUN_RUN_H_

// The record of one run, made at the top and passed by reference to every
// step: nothing about a run lives in globals, so a whole run can be played in
// a temporary directory inside a test.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/failure.h"
#include "base/warnings.h"
#include "placing/pending_outputs.h"
#include "run/blob_memory.h"
#include "run/input_files.h"
#include "text/binary_file.h"
#include "text/number_text.h"
#include "text/text_file.h"
#include "text/worker_pool.h"

namespace morwenth {

// The viewer's file, which every road reads first.
inline constexpr char kInfoFileName[] = "info.txt";

// The road a run takes, chosen once the words are read.
enum class Target { none, pov, vivid, gltf };

// The choices taken from the command-line words. Filled once, then only read.
struct RunOptions {
  std::string commandText;       // normalised command line, as the words were read from it
  std::string mapFileName;       // the last word holding ".map", lower-cased as the files and messages name it
  std::string mapPath;           // that word as typed: the file the run opens
  Target target = Target::none;  // set once every word is read: read by the dispatch alone
  // Two words that ask for different targets, as their refusal names them
  // (empty: none).
  std::string clashingWords[2];
  bool radialColouring = false;
  bool squareColouring = false;
  bool cacColouring = false;
  bool pov37 = false;            // write POV-Ray files that today's POV-Ray reads as they are
  bool metal = false;            // "metal" in a word, not a file's name: a metal surface or finish where a road has one
  bool reversedColours = false;  // "-crcr" in any word: the L-system's radial colours from the map's end
  // The first word that set each colouring (and metal), as a warning names it.
  std::string radialWord, squareWord, cacWord, metalWord;
  bool mesh = false;       // POV-Ray: the data file's triangles as a mesh
  bool smooth = false;     // surface roads: shared corners take the mean of their normals
  bool instances = false;  // glTF: each colour's branches as one cylinder drawn at every branch
  bool compress = false;   // glTF: quantized and meshopt-compressed, both extensions required
  bool html = false;       // glTF: a page beside the .glb that shows it in a browser
  int blobDetail = 0;      // glTF blobs: cells per smallest component radius (0: the default)
  // -C: the directory the run reads and writes in, as typed, each one after
  // the first taken from the one before (empty: where it was started).
  std::filesystem::path directory;
  bool quiet = false;  // -q: nothing on standard output; warnings and errors as ever
};

// One reading of the wall clock, to the hundredth of a second.
struct ClockReading {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
ClockReading readClock();

struct Run {
  // The clock is read when start-up reaches that step, after the dialogue
  // that may wait for the user, so the banner gives the time of the run.
  Run(std::filesystem::path directory, Console& con, std::function<ClockReading()> clockSource)
      : dir(std::move(directory)), console(con), clock(std::move(clockSource)) {}
  // A run whose clock always reads `fixed`, as tests want it.
  Run(std::filesystem::path directory, Console& con, const ClockReading& fixed)
      : Run(std::move(directory), con, [fixed] { return fixed; }) {}

  std::filesystem::path dir;  // every file of the run is named relative to it
  Console& console;
  std::function<ClockReading()> clock;
  RunOptions options;
  std::string heightFieldDir;  // from morwenth.cfg
  std::string runDate;         // MM-DD-YYYY
  std::string runTime;         // HH:MM:SS
  std::string dataKind;        // from line 1 of info.txt
  std::string dataFileName;    // named by the data-file failure message
  FailureEnd armed = FailureEnd::none;
  // Shown after everything else; the decimal-comma hint once a run.
  Warnings warnings{{}, {std::string(kDecimalCommaHint)}, {}};
  TemporaryFiles temporaries = TemporaryFiles::unnamed;
  // The run's complete outputs, put in place by the top level only once the
  // road has ended well.
  PendingOutputs pending;
  // Every input as it was first opened, looked at again before placing.
  InputFiles inputs;
  // The process ends with the run: signals held from the commit point on
  // stay held, so none that came meanwhile can end a finished run. A run
  // inside a test lets them go again.
  bool holdToTheEnd = false;
  Workers workers;  // set from MORWENTH_THREADS at the top
  // What an input may be: only a regular file, but a test feeds one through
  // a FIFO to hold the run at a moment of its choosing.
  FileKinds inputKinds = FileKinds::regular;
  // -smooth on a road that can take its normals in passes: the most its
  // corner table may take before it gathers them so (tests make it small).
  std::size_t smoothTableBytes = std::size_t{32} << 20;
  // The most a .glb's lists may hold before the blob road says its surfaces
  // would pass 4 GiB: what the file's lengths count to, less room for its
  // JSON (tests make it small).
  std::uint64_t glbDataBytes = 0xffffffffu - (std::uint64_t{1} << 24);
  // What the generator's glTF road holds of its objects in memory while it
  // reads their file, before they go to a spill file (tests make it small).
  std::size_t objectStreamBytes = std::size_t{1} << 20;
  // The most memory a blob may take at each of its steps: a colour file's
  // components with the grid's lists of them, and with -compress the
  // surfaces as the packing holds them (tests make it small).
  std::uint64_t blobMemoryBytes = kBlobMemory;
  // -html: past this many bytes of .glb the page is more than a browser
  // opens comfortably, and the run says so (tests make it small).
  std::uint64_t comfortablePageBytes = std::uint64_t{256} << 20;
  // Set when an exception the system did not foresee ended the run, a mark
  // no cause line can imitate (tests and the fuzz targets look for it).
  bool unforeseenFault = false;
  // What the run is doing now, as a cause line says it ("reading
  // hills.raw", "finding the surface of output3.inc", "writing tree.glb"):
  // a run that runs out of memory is ended naming it. The roads set it
  // where they arm a failure end or start a pass over a file.
  std::string step;
  // Told each step as it starts (tests end a run there).
  std::function<void(std::string_view step)> afterStep;

  void arm(FailureEnd end) { armed = end; }
  void setStep(std::string what) {
    step = std::move(what);
    if (afterStep) afterStep(step);
  }
  // The step of a pass over an input.
  void setReading(std::string_view name) { setStep("reading " + std::string(name)); }
  std::filesystem::path path(std::string_view name) const { return dir / std::string(name); }
};

// Where an input file of the run's directory is: the name as written if such
// a file exists, else the name in lower case, else the first entry whose name
// matches it in any case (files copied from old systems come in upper case,
// and a map typed in any case finds them). The name as written when none does.
std::filesystem::path findInput(const Run& run, std::string_view name);
// Opens the input `name` (found by findInput) for reading, or gives false
// (errno telling why) when nothing is there to open. What the run must not
// read is refused (InputRefused) before a byte of it is read: anything but a
// regular file, a link of the directory leading out of it, /proc and /dev. A
// name with a "/" is a path the user typed, which may lead anywhere else.
bool tryOpenFound(const Run& run, TextReader& reader, std::string_view name);
// Opens an input file of the run's directory as tryOpenFound does and
// notes it in run.inputs; faults when it cannot ("name: not found") or when
// it is not the file an earlier opening found.
TextReader openInput(Run& run, std::string_view name);
// The same for an input that may be missing: false when it does not open.
bool tryOpenInput(Run& run, TextReader& reader, std::string_view name);
// Creates an output file of the run's directory, handed to run.pending when
// completed. A name holding "/" would write outside that directory: it is
// refused with a message (exit 1).
TextWriter createOutput(Run& run, std::string_view name);
// The same for a binary output (a .glb).
BinaryWriter createBinaryOutput(Run& run, std::string_view name);

// The lines of the failure end armed at the moment of a fault, on standard
// error.
void writeFailureEnd(Run& run);

// An input that holds nothing to convert (a generator file without a branch
// or leaf, a data file without a triangle) would make an empty scene, which
// is no conversion: "NAME: WHAT in its 57 lines; no file written" (or "(the
// file is empty)"), then the end of the run (exit 1).
[[noreturn]] void refuseNothingToConvert(Run& run, std::string_view fileName, std::string_view what,
                                         std::uint64_t lines);

}  // namespace morwenth

#endif  // MORWENTH_RUN_RUN_H_
