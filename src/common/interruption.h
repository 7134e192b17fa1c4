#ifndef MORWENTH_COMMON_INTERRUPTION_H_
#define MORWENTH_COMMON_INTERRUPTION_H_

// Ctrl-C, a terminal hang-up, a polite kill or a reader of standard output
// going away must stop a run without leaving a file behind. The signal
// handler only notes the signal; the reading and writing loops look at that
// note at their block boundaries and unwind, so every output is discarded
// the ordinary way. The note is the one process-wide variable of the system:
// a signal handler has nowhere else to leave it.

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
// block a loop reads or writes.
void checkInterruption();

// Ends the process by the noted signal, its default action restored, so the
// caller sees it die of that signal. Returns when nothing was noted or the
// signal was ignored when the process started.
void endByInterruption();

}  // namespace morwenth

#endif  // MORWENTH_COMMON_INTERRUPTION_H_
