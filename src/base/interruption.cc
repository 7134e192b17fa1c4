#include "base/interruption.h"

#include <pthread.h>

#include <atomic>

namespace morwenth {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Written by the handler on whichever thread the signal lands, read by the
// workers: an atomic without a lock is both safe in a handler and free of a
// data race.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal note must be lock-free for the handler");

// Which of kCaught got the handler: set before any signal can come, and
// never touched by the handler.
bool handled[sizeof kCaught / sizeof kCaught[0]] = {};

void note(int signal) {
  int none = 0;
  noted.compare_exchange_strong(none, signal);
}

extern "C" void onSignal(int signal) { note(signal); }

sigset_t caughtSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCaught) sigaddset(&set, signal);
  return set;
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

int interruptionSignal() { return noted.load(); }

void noteInterruption(int signal) { note(signal); }

void checkInterruption() {
  if (const int signal = noted.load(std::memory_order_relaxed); signal != 0) throw Interrupted{signal};
}

void endByInterruption() {
  const int signal = noted.load();
  for (std::size_t i = 0; i < sizeof kCaught / sizeof kCaught[0]; ++i) {
    if (kCaught[i] != signal || !handled[i]) continue;
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
  }
}

InterruptionHold::InterruptionHold() {
  const sigset_t caught = caughtSet();
  ::pthread_sigmask(SIG_BLOCK, &caught, &before_);
}

InterruptionHold::~InterruptionHold() {
  if (release_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace morwenth
