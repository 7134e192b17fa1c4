/*
 * Converts pieces on several threads while the thread in run fills slots and takes the results
 * back in the order they were filled. The slots form a ring: piece n uses slot n % slots, and run
 * refills a slot only once its earlier piece is taken. The mutex guards the counters, the done
 * flags and the faults; fill, convert and take work outside it, each having the slot to itself for
 * that time.
 */
#include "common/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace morwenth {

namespace {

int coresToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace

int workerCountFrom(const char* setting) {
  if (setting != nullptr) {
    const char* end = setting + std::strlen(setting);
    int count = 0;
    // The whole text must be a number of at least 1: "8" gives 8, while "8x", "0", an empty or an
    // overflowing text falls back to the cores.
    const auto [stop, error] = std::from_chars(setting, end, count);
    if (error == std::errc() && stop == end && count >= 1) return std::min(count, kMaxWorkers);
  }
  return std::min(coresToRunOn(), kMaxWorkers);
}

std::size_t slotsFor(int workers) {
  // Twice the workers keeps each of them busy while the oldest piece is
  // still being converted; the cap keeps the memory of a big machine small.
  constexpr std::size_t kMostSlots = 40;
  return std::min(kMostSlots, 2 * static_cast<std::size_t>(std::max(workers, 1)));
}

struct WorkerPool::Shared {
  explicit Shared(std::size_t slots, std::function<void(std::size_t)> c)
      : convert(std::move(c)), done(slots, false), faults(slots) {}
  std::function<void(std::size_t)> convert;
  std::mutex mutex;
  std::condition_variable work;      // a piece is waiting, or the pool stops
  std::condition_variable finished;  // a piece is converted
  std::size_t made = 0;              // pieces made so far
  std::size_t started = 0;           // pieces a worker has taken up
  bool stopping = false;
  std::vector<bool> done;            // by slot: converted
  std::vector<std::exception_ptr> faults;
  std::vector<std::thread> threads;
};

WorkerPool::WorkerPool(int workers, std::size_t slots, std::function<void(std::size_t)> convert)
    : shared_(std::make_unique<Shared>(slots, std::move(convert))) {
  const auto count = std::min<std::size_t>(slots, static_cast<std::size_t>(std::max(workers, 1)));
  try {
    for (std::size_t i = 0; i < count; ++i) shared_->threads.emplace_back([this] { work(); });
  } catch (...) {
    // The destructor does not run when the constructor throws, and destroying a thread still
    // joinable would end the program.
    stop();
    throw;
  }
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::stop() noexcept {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->work.notify_all();
  for (std::thread& t : shared_->threads) t.join();
  shared_->threads.clear();
}

void WorkerPool::work() {
  Shared& s = *shared_;
  const std::size_t slots = s.done.size();
  for (;;) {
    std::size_t piece = 0;
    {
      std::unique_lock lock(s.mutex);
      s.work.wait(lock, [&] { return s.stopping || s.started < s.made; });
      // Tested before any waiting piece, so stopping drops pieces not yet started; one being
      // converted is finished first.
      if (s.stopping) return;
      piece = s.started++;
    }
    std::exception_ptr fault;
    try {
      s.convert(piece % slots);
    } catch (...) {
      // An exception leaving a thread would end the program, so it travels to take instead.
      fault = std::current_exception();
    }
    {
      const std::lock_guard lock(s.mutex);
      s.done[piece % slots] = true;
      s.faults[piece % slots] = std::move(fault);
    }
    s.finished.notify_one();
  }
}

void WorkerPool::run(const std::function<bool(std::size_t)>& fill,
                     const std::function<void(std::size_t, std::exception_ptr)>& take) {
  Shared& s = *shared_;
  const std::size_t slots = s.done.size();
  // These start at 0 like the shared counts of a new pool, and started is never set back, so one
  // pool serves one run.
  std::size_t made = 0, taken = 0;
  bool more = true;
  for (;;) {
    // With 8 slots, piece 8 must wait until piece 0 is taken, as both use slot 0.
    while (more && made - taken < slots) {
      const std::size_t slot = made % slots;
      if (!fill(slot)) {
        more = false;
        break;
      }
      {
        const std::lock_guard lock(s.mutex);
        // Cleared before the piece is published; a flag left from the slot's previous piece would
        // let run take this one unconverted.
        s.done[slot] = false;
        s.made = ++made;
      }
      s.work.notify_one();
    }
    if (taken == made) return;
    const std::size_t slot = taken % slots;
    std::exception_ptr fault;
    {
      std::unique_lock lock(s.mutex);
      s.finished.wait(lock, [&] { return bool(s.done[slot]); });
      fault = std::exchange(s.faults[slot], nullptr);
    }
    take(slot, std::move(fault));
    ++taken;
  }
}

}  // namespace morwenth
