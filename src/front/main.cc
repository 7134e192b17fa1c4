// morwenth: turns what a 3-D viewer and an L-system generator left in the
// current directory into scene files for two ray tracers.

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/run.h"
#include "front/start_up.h"

int main(int argc, char** argv) {
  // A file-size limit must end a write with an error the run can report,
  // not kill the process halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  morwenth::Console console = morwenth::Console::terminal();
  morwenth::Run run(".", console, morwenth::readClock);
  run.workers.count = morwenth::workerCountFrom(std::getenv("MORWENTH_THREADS"));
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = morwenth::runMorWenth(run, args);
  console.finish();
  return status;
}
