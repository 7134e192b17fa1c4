#ifndef MORWENTH_TEXT_SPILL_WRITER_H_
#define MORWENTH_TEXT_SPILL_WRITER_H_

// A spill file appended to by a thread of its own. A pass joins its pieces
// on one thread, one after another; were it to copy what it puts aside into
// the file itself, the workers would wait on those copies. The bytes are
// handed over instead, and where they will stand is known at once, since
// they are appended in the order given.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "text/spill_file.h"

namespace morwenth {

class SpillWriter {
 public:
  // Appends to `file`, which nothing else writes while this lives.
  explicit SpillWriter(SpillFile& file);
  // Stops the thread; bytes not yet written are dropped.
  ~SpillWriter();
  SpillWriter(const SpillWriter&) = delete;
  SpillWriter& operator=(const SpillWriter&) = delete;

  // Takes `bytes` to append after those given before and gives back where
  // they will stand; waits while a MiB is still to be written. A fault
  // of an earlier write is thrown here.
  std::uint64_t append(std::vector<char> bytes);
  // Once every byte given is in the file; the first fault, if any, thrown.
  void finish();

 private:
  void run();
  SpillFile& file_;
  std::uint64_t end_;  // where the next bytes given will stand
  std::mutex lock_;
  std::condition_variable changed_;  // something to write, or room, or all written
  std::deque<std::vector<char>> queue_;
  std::size_t queued_ = 0;  // bytes given, not yet written
  bool stopping_ = false;
  std::exception_ptr fault_;
  std::thread thread_;
};

}  // namespace morwenth

#endif  // MORWENTH_TEXT_SPILL_WRITER_H_
