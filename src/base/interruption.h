#ifndef MORWENTH_BASE_INTERRUPTION_H_
#define MORWENTH_BASE_INTERRUPTION_H_

// Ctrl-C, a terminal hang-up, a polite kill or a reader of standard output
// going away must stop a run without leaving a file behind. The signal
// handler only notes the signal; the reading and writing loops look at that
// note at their block boundaries and unwind, so every output is discarded
// the ordinary way. The note is the one process-wide variable of the system:
// a signal handler has nowhere else to leave it.
//
// Once a run has made all its outputs it reaches its commit point: from
// there the signals are held (blocked) until the outputs are in place, and
// the run then ends as a finished one whatever arrived meanwhile.

#include <csignal>

namespace morwenth {

// Thrown where a noted signal is seen. Not a Fault: no failure end applies,
// and nothing that catches faults may swallow it.
struct Interrupted {
  int signal;
};

// Catches SIGINT, SIGTERM, SIGHUP and SIGPIPE, each unless the process was
// started with it ignored (nohup, a background job): those stay ignored.
void catchInterruptions();

// The first signal noted, or 0.
int interruptionSignal();

// Notes a signal as the handler does (a broken standard output found while
// SIGPIPE is ignored counts as that signal).
void noteInterruption(int signal);

// Throws Interrupted once a signal has been noted. Cheap enough for every
// block a loop reads or writes, on any thread.
void checkInterruption();

// Ends the process by the noted signal, its default action restored, so the
// caller sees it die of that signal. Returns when nothing was noted or the
// signal was ignored when the process started.
void endByInterruption();

// The caught signals blocked on the calling thread (the only one left at the
// commit point) for as long as the hold lives. A signal sent meanwhile stays
// pending: released, it is noted then; kept to the end of the process, it
// is dropped with the process. A write to a reader gone fails with EPIPE
// instead of ending the process.
class InterruptionHold {
 public:
  InterruptionHold();
  ~InterruptionHold();
  InterruptionHold(const InterruptionHold&) = delete;
  InterruptionHold& operator=(const InterruptionHold&) = delete;
  // The signals stay blocked after the hold is gone, until the process ends.
  void keepToTheEnd() { release_ = false; }

 private:
  sigset_t before_;
  bool release_ = true;
};

}  // namespace morwenth

#endif  // MORWENTH_BASE_INTERRUPTION_H_
