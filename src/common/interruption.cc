#include "common/interruption.h"

#include <csignal>

namespace morwenth {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t noted = 0;

// Which of kCaught got the handler: set before any signal can come, and
// never touched by the handler.
bool handled[sizeof kCaught / sizeof kCaught[0]] = {};

extern "C" void onSignal(int signal) {
  if (noted == 0) noted = signal;
}

}  // namespace

void catchInterruptions() {
  for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i) {
    struct sigaction old {};
    if (::sigaction(kCaught[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read that waits (a FIFO, the keyboard) returns EINTR,
    // so the loop around it sees the note at once.
    action.sa_flags = 0;
    handled[i] = ::sigaction(kCaught[i], &action, nullptr) == 0;
  }
}

int interruptionSignal() { return noted; }

void noteInterruption(int signal) {
  if (noted == 0) noted = signal;
}

void checkInterruption() {
  if (noted != 0) throw Interrupted{noted};
}

void endByInterruption() {
  const int signal = noted;
  for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i) {
    if (kCaught[i] != signal || !handled[i]) continue;
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
  }
}

}  // namespace morwenth
