#ifndef MORWENTH_TEXT_WORKER_POOL_H_
#define MORWENTH_TEXT_WORKER_POOL_H_

// The threads that convert the pieces of a file side by side, and the order
// their work is taken back in: the calling thread makes the pieces (reads
// the file), the workers convert them, and the worker that finds the oldest
// piece converted hands the pieces back, one at a time in file order (writes
// them), so reading, converting and writing overlap. At most a fixed number
// of pieces are under way, so memory stays bounded whatever the file's size.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace morwenth {

// How a run spreads its conversion passes.
struct Workers {
  int count = 1;                       // 1: one worker beside the thread that reads
  std::size_t pieceBytes = 128 << 10;  // the size of a piece (tests make it tiny)
};

// No more threads than this, however many cores or whatever the setting.
constexpr int kMaxWorkers = 64;

// The worker count from the value of MORWENTH_THREADS: a whole number from 1
// up (at most kMaxWorkers), or the cores the process may run on when the
// value is missing or anything else.
int workerCountFrom(const char* setting);
// True when `setting` is such a whole number.
bool isWorkerCount(const char* setting);

// The number of pieces under way at once for `workers` (each slot holds one
// piece and its converted text).
std::size_t slotsFor(int workers);

// `convert(slot)` runs on a worker for the piece in that slot; it may touch
// only that slot and what no thread changes. A piece's fault is kept and
// handed over with it in its turn.
class WorkerPool {
 public:
  WorkerPool(int workers, std::size_t slots, std::function<void(std::size_t)> convert);
  // Stops the workers (a piece being converted is finished first) and drops
  // the pieces not yet taken.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The whole pass: `fill(slot)` makes the next piece in a free slot (false
  // when there is none) on the calling thread; `take(slot, fault)` gets each
  // converted piece, in the order they were made, with what its conversion
  // threw (or null), on a worker: one take at a time, each after the one
  // before. A throw from either ends the pass: the calling thread throws it
  // once no take is running any more.
  void run(const std::function<bool(std::size_t)>& fill,
           const std::function<void(std::size_t, std::exception_ptr)>& take);

 private:
  struct Shared;
  void work();
  void handOut(const std::function<bool(std::size_t)>& fill);
  void stop() noexcept;
  std::unique_ptr<Shared> shared_;
};

// Runs `task(i)` for every i below `count` on the workers (on the calling
// thread alone for one worker), for work whose tasks touch nothing in
// common: the result is the same whatever the order. The first fault in
// the order of i is thrown once every task before it has run.
void forEachTask(const Workers& workers, std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace morwenth

#endif  // MORWENTH_TEXT_WORKER_POOL_H_
