#include "text/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/interruption.h"

namespace morwenth {

namespace {

int coresToRunOn() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace

namespace {

// The whole number of `setting`, or 0 when it is none from 1 up (a number
// too large for an int is still a count: the most workers).
int wholeCountOf(const char* setting) {
  if (setting == nullptr) return 0;
  const char* end = setting + std::strlen(setting);
  int count = 0;
  const auto [stop, error] = std::from_chars(setting, end, count);
  if (stop != end || setting == end || *setting == '-') return 0;
  if (error == std::errc::result_out_of_range) return kMaxWorkers;
  return error == std::errc() && count >= 1 ? count : 0;
}

}  // namespace

bool isWorkerCount(const char* setting) { return wholeCountOf(setting) >= 1; }

int workerCountFrom(const char* setting) {
  const int count = wholeCountOf(setting);
  if (count >= 1) return std::min(count, kMaxWorkers);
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
  const std::function<void(std::size_t, std::exception_ptr)>* take = nullptr;  // while a pass runs
  std::mutex mutex;
  std::condition_variable work;   // a piece is waiting, or the pool stops
  std::condition_variable taken;  // a piece is taken (its slot is free), or the pass failed
  std::size_t made = 0;           // pieces made so far
  std::size_t started = 0;        // pieces a worker has taken up
  std::size_t handedBack = 0;     // pieces taken
  bool taking = false;            // a thread is in take()
  bool stopping = false;
  std::exception_ptr failure;  // what take() threw
  std::vector<bool> done;      // by slot: converted
  std::vector<std::exception_ptr> faults;
  std::vector<std::thread> threads;
};

WorkerPool::WorkerPool(int workers, std::size_t slots, std::function<void(std::size_t)> convert)
    : shared_(std::make_unique<Shared>(slots, std::move(convert))) {
  const auto count = std::min<std::size_t>(slots, static_cast<std::size_t>(std::max(workers, 1)));
  // The workers start with the run's signals blocked, so each comes to the
  // calling thread: a read of it that waits (a pipe) must return at once.
  const InterruptionHold hold;
  try {
    for (std::size_t i = 0; i < count; ++i) shared_->threads.emplace_back([this] { work(); });
  } catch (...) {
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
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.work.wait(lock, [&] { return s.stopping || s.started < s.made; });
    if (s.stopping) return;
    const std::size_t piece = s.started++;
    lock.unlock();
    std::exception_ptr fault;
    try {
      s.convert(piece % slots);
    } catch (...) {
      fault = std::current_exception();
    }
    lock.lock();
    s.done[piece % slots] = true;
    s.faults[piece % slots] = std::move(fault);
    // The worker that finds the oldest piece converted hands it back, and
    // the ones after it that are ready: one at a time, in order, so the
    // calling thread goes on reading meanwhile.
    while (!s.taking && !s.stopping && s.handedBack < s.made && s.done[s.handedBack % slots]) {
      const std::size_t slot = s.handedBack % slots;
      const std::exception_ptr pieceFault = std::exchange(s.faults[slot], nullptr);
      s.taking = true;
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*s.take)(slot, pieceFault);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      s.taking = false;
      if (failure) {
        s.failure = std::move(failure);
        s.stopping = true;
        s.work.notify_all();
      } else {
        ++s.handedBack;
      }
      s.taken.notify_one();
    }
  }
}

void WorkerPool::run(const std::function<bool(std::size_t)>& fill,
                     const std::function<void(std::size_t, std::exception_ptr)>& take) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->take = &take;
  }
  try {
    handOut(fill);
  } catch (...) {
    // No worker may be left in take() once the caller's things go.
    stop();
    throw;
  }
}

void WorkerPool::handOut(const std::function<bool(std::size_t)>& fill) {
  Shared& s = *shared_;
  const std::size_t slots = s.done.size();
  std::size_t made = 0;
  for (bool more = true;;) {
    {
      std::unique_lock lock(s.mutex);
      // A free slot for the next piece; at the end, every piece handed back.
      s.taken.wait(lock, [&] { return s.failure || (more ? made - s.handedBack < slots : s.handedBack == made); });
      if (s.failure) std::rethrow_exception(s.failure);
      if (!more) return;
    }
    const std::size_t slot = made % slots;
    if (!fill(slot)) {
      more = false;
      continue;
    }
    {
      const std::lock_guard lock(s.mutex);
      s.done[slot] = false;
      s.made = ++made;
    }
    s.work.notify_one();
  }
}

void forEachTask(const Workers& workers, std::size_t count, const std::function<void(std::size_t)>& task) {
  if (workers.count <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  const std::size_t slots = slotsFor(workers.count);
  std::vector<std::size_t> taskOf(slots);
  std::size_t next = 0;
  WorkerPool pool(workers.count, slots, [&](std::size_t slot) { task(taskOf[slot]); });
  pool.run(
      [&](std::size_t slot) {
        if (next == count) return false;
        taskOf[slot] = next++;
        return true;
      },
      [](std::size_t, const std::exception_ptr& fault) {
        if (fault) std::rethrow_exception(fault);
      });
}

}  // namespace morwenth
