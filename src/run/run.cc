/*
 * Carries a run's file access, clock reading and closing messages. An input name passes through
 * findInput to become a path, then through tryOpenAt, which checks it, opens it and checks the
 * open file again; openInput and tryOpenInput afterwards note it in run.inputs. Output names are
 * tested for a "/" before a writer is made, and the writers share run.pending. The refusals and
 * failure lines go to the run's console.
 */
#include "run/run.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "placing/output_file.h"
#include "run/input_guard.h"
#include "text/number_text.h"

namespace morwenth {

ClockReading readClock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  ClockReading c;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  c.year = local.tm_year + 1900;
  c.month = local.tm_mon + 1;
  c.day = local.tm_mday;
  c.hour = local.tm_hour;
  c.minute = local.tm_min;
  // A leap second may read 60; it is held at 59.
  c.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  // A hundredth is 10,000,000 ns: 987,654,321 ns gives 98, and the result stays within 0 to 99.
  c.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return c;
}

std::filesystem::path findInput(const Run& run, std::string_view name) {
  namespace fs = std::filesystem;
  // With an error code, a failed look counts as "not there" and does not throw.
  std::error_code ec;
  fs::path asWritten = run.path(name);
  if (fs::exists(asWritten, ec)) return asWritten;
  // Only a plain name is looked for in other cases: a directory part is
  // taken as it is written.
  if (name.empty() || name.find('/') != std::string_view::npos) return asWritten;
  const std::string lowered = lower(name);
  if (fs::exists(run.path(lowered), ec)) return run.path(lowered);
  std::vector<fs::path> matches;
  // An error ends the scan quietly, and the matches gathered up to then still count.
  for (fs::directory_iterator it(run.dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (lower(it->path().filename().string()) == lowered) matches.push_back(it->path());
  }
  if (matches.empty()) return asWritten;
  // With HILLS.INC and Hills.inc both there, HILLS.INC is taken, as capitals sort first.
  return *std::min_element(matches.begin(), matches.end());  // the same one whatever the directory's order
}

namespace {

// Call it with an open reader, whose descriptor is noted. The hook gets the name as asked for, not
// the path found.
void noteInput(Run& run, const TextReader& reader, const std::filesystem::path& path, std::string_view asked) {
  noteOpening(run.inputs, reader.name(), path, reader.descriptor(), run.armed);
  if (run.inputs.afterOpening) run.inputs.afterOpening(asked);
}

}  // namespace

namespace {

// Whether the path was typed is told from the name asked for, since the path has the run's
// directory joined to it and may hold a "/" either way.
bool tryOpenAt(const Run& run, TextReader& reader, std::string_view name, const std::filesystem::path& path) {
  const bool typed = name.find('/') != std::string_view::npos;
  const CheckedInput checked = checkInput(run.dir, path, typed, run.inputKinds);
  if (!checked.found || !reader.tryOpen(path, run.inputKinds)) return false;
  checkOpened(checked, reader.descriptor(), path.filename().string());
  return true;
}

}  // namespace

// Unlike the two functions below, this leaves run.inputs untouched.
bool tryOpenFound(const Run& run, TextReader& reader, std::string_view name) {
  return tryOpenAt(run, reader, name, findInput(run, name));
}

TextReader openInput(Run& run, std::string_view name) {
  const std::filesystem::path path = findInput(run, name);
  TextReader reader;
  // The cause is read from errno as the failed attempt left it, so a call put between the two
  // could change the message.
  if (!tryOpenAt(run, reader, name, path)) faultAt(path.filename().string(), 0, readCause(errno));
  noteInput(run, reader, path, name);
  return reader;
}

bool tryOpenInput(Run& run, TextReader& reader, std::string_view name) {
  const std::filesystem::path path = findInput(run, name);
  if (!tryOpenAt(run, reader, name, path)) return false;
  noteInput(run, reader, path, name);
  return true;
}

namespace {

// A name holding "/" would write outside the run's directory.
void refuseOutputPath(Run& run, std::string_view name) {
  if (name.find('/') == std::string_view::npos) return;
  run.console.errorLine("Refused output name \"" + std::string(name) + "\": it holds a \"/\"");
  endRun(kExitFailure);
}

}  // namespace

TextWriter createOutput(Run& run, std::string_view name) {
  // The test comes first, so a refused name creates nothing.
  refuseOutputPath(run, name);
  return openOutputWriter(run.dir, name, run.temporaries, &run.pending);
}

BinaryWriter createBinaryOutput(Run& run, std::string_view name) {
  refuseOutputPath(run, name);
  return openBinaryOutput(run.dir, name, run.temporaries, &run.pending);
}

void refuseNothingToConvert(Run& run, std::string_view fileName, std::string_view what, std::uint64_t lines) {
  const std::string held = lines == 0   ? " (the file is empty)"
                           : lines == 1 ? " in its 1 line"
                                        : " in its " + std::to_string(lines) + " lines";
  run.console.errorLine(std::string(fileName) + ": " + std::string(what) + held + "; no file written");
  endRun(kExitFailure);
}

void writeFailureEnd(Run& run) {
  Console& con = run.console;
  switch (run.armed) {
    // With no end armed, a fault gets the same lines as one on the info file.
    case FailureEnd::none:
    case FailureEnd::infoFile:
      con.errorLine();
      con.errorLine("  >> Inc file(s) / info.txt not found or incomplete, exciting.... <<");
      con.errorLine();
      break;
    case FailureEnd::generator:
      con.errorLine();
      con.errorLine("  >> File output?.* not found, exciting.... <<");
      con.errorLine();
      break;
    case FailureEnd::mapFile:
      // Names the map as typed, not the lower-cased mapFileName.
      con.errorLine(run.options.mapPath + " not found, or incomplete ...>> exiting");
      break;
    case FailureEnd::dataFile:
      // dataFileName has to be filled in before a fault can reach this case, or the line names no
      // file.
      con.errorLine("Can not find " + run.dataFileName + "       >> exiting");
      break;
  }
}

}  // namespace morwenth
