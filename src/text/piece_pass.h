#ifndef MORWENTH_TEXT_PIECE_PASS_H_
#define MORWENTH_TEXT_PIECE_PASS_H_

// One pass over a text file on the run's workers: the file cut into pieces
// of whole lines, each piece converted by a worker into a result of its own,
// the results joined one at a time in file order. What runs from line to
// line (counts, totals, a name carried on) is settled there, in the join.
//
// Faults come out as from one thread: the first in file order wins, since a
// piece is joined only after every piece before it, and nothing after it is
// joined. A piece that faulted is converted once more in its turn, its
// reader counting lines from where the piece starts, so the fault is thrown
// as the loop of one thread throws it; the calling thread throws it on.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "text/line_blocks.h"
#include "text/text_file.h"
#include "text/worker_pool.h"

namespace morwenth {

template <typename Result>
struct PiecePass {
  std::string fileName;                           // named by the faults of a piece's reader
  std::function<std::unique_ptr<Result>()> make;  // a result for each piece under way
  // Converts the lines of one piece, read through `piece`, into `result`
  // (which still holds what an earlier piece left there). Runs on a worker:
  // it may touch nothing shared that changes.
  std::function<void(TextReader& piece, Result& result)> convert;
  // Optional: on the same thread just before each convert, the piece itself,
  // for a result that must know where in the file its lines stand.
  std::function<void(const LinePiece& piece, Result& result)> begin;
  // Takes a converted piece, in file order: one join at a time, each after
  // the one before, though not on the calling thread.
  std::function<void(const LinePiece& piece, Result& result)> join;
  // Optional: takes what the piece that faulted left in its result when it
  // was converted again (its reader counting the file's lines), just before
  // the fault is thrown on, so what one thread gathers up to the fault is
  // gathered here too.
  std::function<void(Result& result)> failed;
};

template <typename Result>
void runPiecePass(const Workers& workers, LineBlocks& blocks, const PiecePass<Result>& pass) {
  const std::size_t slots = slotsFor(workers.count);
  std::vector<LinePiece> pieces(slots);
  std::vector<std::unique_ptr<Result>> results;
  for (std::size_t i = 0; i < slots; ++i) results.push_back(pass.make());
  std::vector<long> lines(slots, 0);
  long linesBefore = 0;
  // Made after what its workers use, so it stops them before that goes.
  WorkerPool pool(workers.count, slots, [&](std::size_t slot) {
    TextReader reader(pieces[slot].text(), pass.fileName, 0);
    if (pass.begin) pass.begin(pieces[slot], *results[slot]);
    pass.convert(reader, *results[slot]);
    lines[slot] = reader.lineNumber();
  });
  pool.run([&](std::size_t slot) { return blocks.next(pieces[slot]); },
           [&](std::size_t slot, const std::exception_ptr& fault) {
             if (fault) {
               TextReader again(pieces[slot].text(), pass.fileName, linesBefore);
               try {
                 if (pass.begin) pass.begin(pieces[slot], *results[slot]);
                 pass.convert(again, *results[slot]);
               } catch (...) {
                 if (pass.failed) pass.failed(*results[slot]);
                 throw;
               }
               std::rethrow_exception(fault);
             }
             pass.join(pieces[slot], *results[slot]);
             linesBefore += lines[slot];
           });
}

}  // namespace morwenth

#endif  // MORWENTH_TEXT_PIECE_PASS_H_
