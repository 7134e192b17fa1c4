/*
 * Queues byte vectors for a background thread that appends them to the spill file in order. append
 * fixes each offset under the lock, run writes outside it, and a write fault is kept in fault_ for
 * append or finish to rethrow.
 */
#include "text/spill_writer.h"

#include <string_view>
#include <utility>

namespace morwenth {

namespace {

// Bytes given and not yet written at most.
constexpr std::size_t kMostQueued = std::size_t{1} << 20;

}  // namespace

// Appending nothing yields the file's present end without writing.
SpillWriter::SpillWriter(SpillFile& file) : file_(file), end_(file.append({})), thread_([this] { run(); }) {}

SpillWriter::~SpillWriter() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::uint64_t SpillWriter::append(std::vector<char> bytes) {
  std::unique_lock<std::mutex> hold(lock_);
  // Only what is already queued is weighed, so even a 3 MiB piece enters once less than 1 MiB
  // waits.
  changed_.wait(hold, [this] { return queued_ < kMostQueued || fault_; });
  if (fault_) std::rethrow_exception(fault_);
  const std::uint64_t at = end_;
  end_ += bytes.size();
  queued_ += bytes.size();
  queue_.push_back(std::move(bytes));
  hold.unlock();
  changed_.notify_all();
  return at;
}

void SpillWriter::finish() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return queued_ == 0 || fault_; });
  if (fault_) std::rethrow_exception(fault_);
}

void SpillWriter::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    // Kept at the front, counted as queued, until it is written.
    const std::vector<char>& bytes = queue_.front();
    // A deque's push_back keeps references to its elements valid, so bytes can be read unlocked
    // while append adds more.
    hold.unlock();
    std::exception_ptr fault;
    try {
      file_.append(std::string_view(bytes.data(), bytes.size()));
    } catch (...) {
      fault = std::current_exception();
    }
    hold.lock();
    queued_ -= bytes.size();
    queue_.pop_front();
    if (fault && !fault_) fault_ = fault;
    changed_.notify_all();
  }
}

}  // namespace morwenth
