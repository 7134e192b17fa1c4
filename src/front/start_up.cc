#include "front/start_up.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "base/interruption.h"
#include "front/command_line.h"
#include "front/nearest_word.h"
#include "front/passed_over.h"
#include "gltf/lsystem_gltf.h"
#include "gltf/surface_gltf.h"
#include "placing/output_file.h"
#include "placing/pending_outputs.h"
#include "pov/height_field_scene.h"
#include "pov/lsystem_pov.h"
#include "pov/mesh_scene.h"
#include "run/input_files.h"
#include "text/number_text.h"
#include "viewer/viewer_info.h"
#include "vivid/lsystem_vivid.h"
#include "vivid/patches.h"

namespace morwenth {

namespace {

constexpr char kConfigName[] = "morwenth.cfg";
constexpr char kOutOfMemoryHeading[] = "Not enough memory, exiting.";

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// What the command line asks for, worked out before anything is shown, so
// that a run which ends before any conversion needs no configuration.
struct Plan {
  WordsResult words = WordsResult::allRead;
  std::optional<Target> target;  // the conversion to run, if any
};

Plan planRun(Run& run, const std::vector<std::string>& args) {
  Plan plan;
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined += args[i];
  }
  plan.words = parseCommandLine(run.options, joined);
  if (plan.words == WordsResult::allRead && run.options.target != Target::none) plan.target = run.options.target;
  return plan;
}

// A remark for each word of the command line that nothing takes, with the
// known word it is likely a slip of.
void warnOfUnknownWords(Run& run) {
  const bool mapNamed = !run.options.mapFileName.empty();
  for (const std::string& word : optionWords(run.options.commandText)) {
    if (isKnownWord(word, mapNamed)) continue;
    std::string remark = "the word \"" + word + "\" means nothing here; passed over";
    if (const std::string_view near = nearestKnownWord(word); !near.empty())
      remark += " (did you mean " + std::string(near) + "?)";
    addWarning(run.warnings, remark);
  }
}

// Everything between the configuration file and the end of the road; faults
// and early ends are turned into statuses by the caller.
int runWords(Run& run, const Plan& plan) {
  Console& con = run.console;
  switch (plan.words) {
    case WordsResult::help:
      showHelp(con);
      return kExitSuccess;
    case WordsResult::version:
      showVersion(con);
      return kExitSuccess;
    case WordsResult::refusedPov:
      con.errorLine("Don't know what you mean, exciting ");
      showHelp(con);
      return kExitUsage;
    case WordsResult::badDetail:
      con.errorLine("The word -detail takes a count of cells per radius after it, from 1 to " +
                    std::to_string(kMostBlobDetail) + ", exiting.");
      return kExitUsage;
    case WordsResult::dirMissing:
      con.errorLine("The word -C takes a directory after it, exiting.");
      return kExitUsage;
    case WordsResult::twoTargets:
      con.errorLine("The words \"" + run.options.clashingWords[0] + "\" and \"" + run.options.clashingWords[1] +
                    "\" each choose what to write; one target a run (gltf, 2 or vivid), exiting.");
      return kExitUsage;
    case WordsResult::allRead:
      break;
  }
  if (plan.target) {
    dispatch(run, *plan.target);
    return kExitSuccess;
  }
  showHelp(con);
  con.errorLine("no tracer chosen: add 2 for POV-Ray, vivid for ViVid or gltf for glTF");
  return kExitUsage;
}

// The cause line after a refused kind, then the end of the run.
[[noreturn]] void refuseKind(Run& run, std::string_view line1, std::string_view taken) {
  const std::string dataField(field(line1, kDataFieldColumn, 35));
  std::string cause = run.dataKind.empty()
                          ? "no \")\" ends a kind in the data-file field \"" + dataField + "\"" + infoFieldNote(1)
                          : "data of kind \"" + run.dataKind + "\"; " + std::string(taken);
  run.console.errorLine(placeText(kInfoFileName, 1, cause));
  endRun(kExitFailure);
}

// -C: the run reads and writes in that directory as if started there,
// every file named from it as from the directory a run starts in (so no
// chdir). One that cannot be listed ends the run before anything is read,
// as a missing input does.
void enterDirectory(Run& run) {
  const std::filesystem::path dir = run.dir / run.options.directory;
  std::error_code error;
  const bool isDirectory = std::filesystem::is_directory(dir, error);
  std::string cause;
  if (error) {
    const bool missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    cause = missing ? "no such directory" : readCause(error.value());
  } else if (!isDirectory) {
    cause = "not a directory";
  } else if (::access(dir.c_str(), R_OK | X_OK) != 0) {
    cause = readCause(errno);
  }
  if (!cause.empty()) {
    run.console.errorLine("-C " + run.options.directory.string() + ": " + cause + "; nothing was read or written");
    endRun(kExitFailure);
  }
  run.dir = dir;
}

// Lets the console speak for a while under -q: a question waiting for its
// answer unseen would look like a run that hangs.
class Aloud {
 public:
  explicit Aloud(Console& console) : console_(console), quiet_(console.quiet()) { console.setQuiet(false); }
  Aloud(const Aloud&) = delete;
  Aloud& operator=(const Aloud&) = delete;
  ~Aloud() { console_.setQuiet(quiet_); }

 private:
  Console& console_;
  bool quiet_;
};

// The pictures' names are the answer with the picture name after it, so the
// directory it names (up to its last "/") must exist where the tracer runs;
// a shell's "~" means nothing there, and the answer is kept as typed.
void warnOfMissingPictureDirectory(Run& run) {
  const std::string& text = run.heightFieldDir;
  const std::size_t cut = text.find_last_of("/\\");
  if (cut == std::string::npos) return;
  std::error_code error;
  if (std::filesystem::is_directory(run.dir / text.substr(0, cut + 1), error)) return;
  addWarning(run.warnings, "the picture directory \"" + text.substr(0, cut + 1) + "\" does not exist" +
                               (text.starts_with('~') ? " (a \"~\" is not expanded; type the full path)" : "") +
                               "; morwenth.cfg keeps it as typed");
}

}  // namespace

bool loadConfiguration(Run& run) {
  Console& con = run.console;
  {
    TextReader config;
    try {
      if (tryOpenFound(run, config, kConfigName) && !config.atEnd()) {
        run.heightFieldDir = config.readLine();
        return true;
      }
    } catch (const InputRefused&) {
      throw;  // someone else's file in its place: not asked over
    } catch (const Fault&) {
      // An unreadable file is as good as a missing one: ask again.
    }
  }
  std::optional<std::string> typed;
  {
    Aloud asking(con);
    con.line("MORWENTH.CFG not found ");
    con.line("Give the full path where to find the .POT or .GIF files.");
    con.line("like: /home/me/pictures/");
    typed = con.ask("? ");
  }
  if (!typed) {
    con.errorLine("No picture directory given (input ended); morwenth.cfg not written, exiting.");
    return false;
  }
  run.heightFieldDir = *typed;
  // The text goes in front of the picture names as it stands, so a
  // directory named without its "/" would lose the picture names' start.
  std::error_code error;
  if (!typed->empty() && typed->back() != '/' &&
      std::filesystem::is_directory(run.dir / std::filesystem::path(*typed), error)) {
    run.heightFieldDir.push_back('/');
    con.errorLine("\"" + *typed + "\" is a directory: \"/\" added, kept as \"" + run.heightFieldDir + "\"");
  }
  try {
    PendingOutputs alone;
    TextWriter config = openOutputWriter(run.dir, kConfigName, run.temporaries, &alone);
    config.line(run.heightFieldDir);
    config.complete();
    alone.publish(run.warnings);
  } catch (const Fault&) {
    con.errorLine("Can not write morwenth.cfg, exiting.");
    return false;
  }
  warnOfMissingPictureDirectory(run);
  return true;
}

void setWorkers(Run& run, const char* setting) {
  run.workers.count = workerCountFrom(setting);
  if (setting == nullptr || *setting == '\0' || isWorkerCount(setting)) return;
  const int n = run.workers.count;
  addWarning(run.warnings, "MORWENTH_THREADS \"" + std::string(setting) + "\" is not a whole number from 1; using " +
                               std::to_string(n) + (n == 1 ? " core" : " cores"));
}

void setRunDateTime(Run& run) {
  const ClockReading c = run.clock();
  run.runDate = twoDigits(c.month) + "-" + twoDigits(c.day) + "-" + std::to_string(c.year);
  int seconds = c.hour * 3600 + c.minute * 60 + c.second + (c.hundredths >= 50 ? 1 : 0);
  // The last half second of a day stays in that day, like the date beside it.
  if (seconds >= 24 * 3600) seconds = 24 * 3600 - 1;
  run.runTime = twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
}

std::string dataKindOf(std::string_view line1) {
  std::string_view dataField = field(line1, kDataFieldColumn, 35);
  std::string kind;
  for (std::size_t i = 1; i <= dataField.size(); ++i) {
    if (dataField[i - 1] != ')') continue;
    if (i < 4)
      fault("a \")\" at column " + std::to_string(i) + " of the data-file field, too early for a kind" +
            infoFieldNote(1));
    kind = std::string(field(dataField, static_cast<long>(i) - 3, 3));
  }
  return kind;
}

void dispatch(Run& run, Target target) {
  Console& con = run.console;
  run.arm(FailureEnd::infoFile);
  run.setReading(kInfoFileName);
  std::string line1;
  {
    TextReader info = openInput(run, kInfoFileName);
    info.expectLines(kInfoLines);
    info.readLine(line1);
    try {
      run.dataKind = dataKindOf(line1);
    } catch (const Fault& f) {
      rethrowPlaced(f, info.name(), 1);
    }
  }
  // Old systems wrote the kind in capitals too.
  const std::string kind = lower(run.dataKind);
  // The one road that uses the picture directory asks for it; the clock is
  // read after the question, which may wait for the user.
  if (target == Target::pov && kind == "ray" && !run.options.mesh && !loadConfiguration(run)) endRun(kExitFailure);
  setRunDateTime(run);
  warnWordsPassedOver(run, target, kind);
  if (target == Target::gltf) {
    if (kind == "ray") return convertSurfaceToGltf(run, TriangleSource::polygonData);
    if (kind == "raw") return convertSurfaceToGltf(run, TriangleSource::triangleData);
    if (kind == "vol") return convertLsystemToGltf(run);
    con.errorLine();
    con.errorLine("INFO.TXT was not made with a .ray, .raw or .vol file!  -> Exit.");
    refuseKind(run, line1, "glTF takes \"ray\", \"raw\" or \"vol\"");
  }
  if (target == Target::pov) {
    if (run.options.mesh && kind == "ray") return convertMesh(run, TriangleSource::polygonData);
    if (run.options.mesh && kind == "raw") return convertMesh(run, TriangleSource::triangleData);
    if (kind == "ray") return convertInfoToPovScene(run);
    if (kind == "vol") return convertLsystemToPov(run);
    con.errorLine();
    con.errorLine("INFO.TXT was not made with a .ray or .vol file!  -> Exit.");
    // The mesh and glTF roads take what the scenes of old do not.
    refuseKind(run, line1,
               kind == "raw" ? "POV-Ray takes \"ray\" or \"vol\"; \"2 -mesh\" or \"gltf\" takes \"raw\""
                             : "POV-Ray takes \"ray\" or \"vol\"");
  }
  if (kind == "vol") return convertLsystemToVivid(run);
  if (kind == "ray") return convertPolygonData(run);
  if (kind == "raw") return convertTriangleData(run);
  con.errorLine();
  con.errorLine("INFO.TXT was not made with a .ray or .vol file....>> exiting.");
  refuseKind(run, line1, "ViVid takes \"ray\", \"raw\" or \"vol\"");
}

namespace {

// The lines of a failure end and its cause, unless a signal came first: an
// interrupted run ends with its own line instead, whatever its last step
// made of the interruption. An input that changed while the run read it is
// the cause of whatever went wrong after.
void reportFailure(Run& run, std::string cause) {
  if (interruptionSignal() != 0) return;
  if (const InputRecord* changed = changedInput(run.inputs)) {
    run.arm(changed->end);
    cause = changedCause(*changed);
  }
  writeFailureEnd(run);
  if (!cause.empty()) run.console.errorLine(cause);
}

// A run that ran out of memory: a heading of its own, since the failure
// ends speak of files not found, and the step it was at. An input that
// changed meanwhile is the cause, as for any other fault. Said with what
// memory is left: a text that cannot be made is left out.
void reportOutOfMemory(Run& run) {
  if (interruptionSignal() != 0) return;
  if (changedInput(run.inputs) != nullptr) return reportFailure(run, {});
  try {
    run.console.errorLine(kOutOfMemoryHeading);
    run.console.errorLine(run.step.empty() ? std::string("out of memory") : "out of memory while " + run.step);
  } catch (const std::bad_alloc&) {
  }
}

// A worker thread that could not be started for want of memory: its stack
// is memory too (the system says "try again" when it cannot map one).
bool isThreadWithoutMemory(const std::exception& e) {
  const auto* failed = dynamic_cast<const std::system_error*>(&e);
  return failed != nullptr && (failed->code() == std::errc::resource_unavailable_try_again ||
                               failed->code() == std::errc::not_enough_memory);
}

// Memory that ran out has its own end; anything else the system did not
// foresee (the file system, a library) still ends through the failure end
// in force, with its cause beside it.
void reportUnforeseen(Run& run, const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr || isThreadWithoutMemory(e)) {
    reportOutOfMemory(run);
    return;
  }
  reportFailure(run, std::string("morwenth: ") + e.what());
  run.unforeseenFault = true;
}

// Ends the run through the failure end of an input that is no longer as it
// was first opened.
void checkInputsUnchanged(Run& run) {
  if (const InputRecord* changed = changedInput(run.inputs)) {
    run.arm(changed->end);
    throw Fault(changedCause(*changed), true);
  }
}

}  // namespace

int runMorWenth(Run& run, const std::vector<std::string>& args) {
  int status = kExitFailure;
  bool finished = false;
  bool warningsShown = false;
  std::optional<InterruptionHold> hold;
  try {
    const Plan plan = planRun(run, args);
    // -q silences the conversion, not the screens asked for.
    if (plan.words != WordsResult::help && plan.words != WordsResult::version) run.console.setQuiet(run.options.quiet);
    warnOfUnknownWords(run);
    if (plan.target && !run.options.directory.empty()) enterDirectory(run);
    // What a run killed while placing left here is set right before this
    // one reads anything.
    if (plan.target) repairPlacings(run.dir, run.warnings);
    status = runWords(run, plan);
    if (status == kExitSuccess) {
      checkInputsUnchanged(run);
      // The lock, the repair under it, the warnings, the commit point (the
      // hold) and the placing, in the protocol's order.
      placeOutputs(
          run.pending, run.warnings,
          [&run, &warningsShown] {
            writeWarnings(run.warnings, run.console);
            warningsShown = true;
            if (run.console.errorBroken() || run.console.outputBroken()) noteInterruption(SIGPIPE);
          },
          hold);
      finished = true;
      run.console.showHeldLines();
    }
  } catch (const Interrupted&) {
    // Reported below, once the outputs are discarded.
  } catch (const RunEnded& ended) {
    status = ended.status;
  } catch (const OutputFault& f) {
    // The file that could not be written heads its own cause line.
    if (interruptionSignal() == 0) {
      run.console.errorLine("Can not write " + f.file);
      run.console.errorLine(f.what());
    }
    status = kExitFailure;
  } catch (const Fault& f) {
    // The end's own lines, then the cause: what was wrong and where.
    reportFailure(run, f.what());
    status = kExitFailure;
  } catch (const std::exception& e) {
    reportUnforeseen(run, e);
    status = kExitFailure;
  }
  run.pending.discard();
  if (!finished) run.console.dropHeldLines();
  if (!warningsShown) writeWarnings(run.warnings, run.console);
  const int signal = interruptionSignal();
  if (signal != 0 && !finished) {
    run.console.errorLine("Interrupted: no file was changed.");
    return kExitBySignal + signal;
  }
  // Past the commit point nothing more may end the process or change its
  // status, whether the placing worked or not.
  if (hold && run.holdToTheEnd) hold->keepToTheEnd();
  return status;
}

int runProcess(const std::vector<std::string>& args, TemporaryFiles temporaries,
               const std::function<void(Run&)>& prepare) {
  // A file-size limit must end a write with an error the run can report,
  // not kill the process halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  catchInterruptions();
  Console console = Console::terminal();
  Run run(".", console, readClock);
  run.temporaries = temporaries;
  run.holdToTheEnd = true;
  setWorkers(run, std::getenv("MORWENTH_THREADS"));
  if (prepare) prepare(run);
  const int status = runMorWenth(run, args);
  console.finish();
  endByInterruption();
  return status;
}

}  // namespace morwenth
