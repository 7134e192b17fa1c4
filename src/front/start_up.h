#ifndef MORWENTH_FRONT_START_UP_H_
#define MORWENTH_FRONT_START_UP_H_

// One whole run from the configuration file to the exit status: start-up,
// the command line, the choice of road and the failure ends.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace morwenth {

// Runs MorWenth with the given arguments in run.dir and returns the exit
// status. Every fault is caught here and becomes the lines of the failure
// end armed at that moment. The outputs are put in place only when the road
// ended well; an interrupted run discards them and returns 128 + the signal.
int runMorWenth(Run& run, const std::vector<std::string>& args);

// The whole process as main runs it, in the current directory with the
// terminal's console: signals caught, the run, and at an interruption the
// end by that same signal. Tests choose named temporary files, and may set
// the run's seams in `prepare`.
int runProcess(const std::vector<std::string>& args, TemporaryFiles temporaries = TemporaryFiles::unnamed,
               const std::function<void(Run&)>& prepare = {});

// Reads morwenth.cfg, or asks for the picture directory and writes it.
// Returns false (its message written) when the dialogue cannot finish.
bool loadConfiguration(Run& run);

// The run's workers from the value of MORWENTH_THREADS (nullptr: not set),
// with a warning when a value is given that is not a worker count.
void setWorkers(Run& run, const char* setting);

// runDate and runTime from the clock, the seconds rounded by the hundredths.
void setRunDateTime(Run& run);

// The kind of data file named on line 1 of info.txt: the three characters in
// front of the last ")" of its data-file field.
std::string dataKindOf(std::string_view line1);

// Reads line 1 of info.txt and starts the one road the target and the kind
// choose.
void dispatch(Run& run, Target target);

}  // namespace morwenth

#endif  // MORWENTH_FRONT_START_UP_H_
