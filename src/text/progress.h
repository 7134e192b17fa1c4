#ifndef MORWENTH_TEXT_PROGRESS_H_
#define MORWENTH_TEXT_PROGRESS_H_

// A long pass over a data or generator file shows how far it has come, so a
// run of millions of triangles does not sit silent for seconds. The reader
// reports each block it reads; lines are never counted for it, so the loops
// over the lines pay nothing.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/console.h"
#include "text/text_file.h"

namespace morwenth {

// Which pass a progress line counts: a file read more than once (the data
// file's heights, the -smooth normals, the triangles written) starts at 0%
// each time, and a line without the pass's name would seem to go backwards.
enum class PassKind { reading, smoothing, writing };

// The share of `reader` read so far, with the pass's name, as " 42% reading
// hills.raw" on one line of standard error, rewritten in place. Nothing is shown before the pass has
// taken the console's progress delay, nor where standard error is not a
// terminal (the reader is then not even watched). The line is erased when
// the pass ends. Must not outlive the reader, and the reader must not be
// moved while watched.
class PassProgress final : public BlockWatch {
 public:
  PassProgress(Console& console, TextReader& reader, PassKind kind = PassKind::reading);
  PassProgress(const PassProgress&) = delete;
  PassProgress& operator=(const PassProgress&) = delete;
  ~PassProgress();

  // One block of `bytes` has been read.
  void blockRead(std::size_t bytes) override;

 private:
  Console& console_;
  TextReader* reader_ = nullptr;  // watched; nullptr when nothing is shown
  std::string name_;              // after the share: " reading hills.raw"
  std::uint64_t size_ = 0;
  std::uint64_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
  int shownPercent_ = -1;
  std::size_t shownWidth_ = 0;
};

// A long step whose end is not known beforehand (a blob's surface found
// cell by cell) shows what it has made so far, "  120000 triangles from
// output3.inc", under the same rules as PassProgress: after the delay, on a
// terminal only, erased when the step ends. Rewritten a few times a second
// at most, however often it is told.
class CountProgress {
 public:
  CountProgress(Console& console, std::string what);
  CountProgress(const CountProgress&) = delete;
  CountProgress& operator=(const CountProgress&) = delete;
  ~CountProgress();

  // `n` more made.
  void add(std::uint64_t n);

 private:
  Console& console_;
  std::string what_;  // after the count: " triangles from output3.inc"
  std::uint64_t count_ = 0;
  std::chrono::steady_clock::time_point start_, shown_;
  std::size_t shownWidth_ = 0;
};

}  // namespace morwenth

#endif  // MORWENTH_TEXT_PROGRESS_H_
