#ifndef MORWENTH_TEXT_WRITER_FILE_H_
#define MORWENTH_TEXT_WRITER_FILE_H_

namespace morwenth {

// The open file a writer (TextWriter, BinaryWriter) writes into. Whoever
// makes it (the placing, for a run's outputs) says what becomes of it:
// complete() hands the written file on, and one dropped before that is
// removed, so a writer only writes.
class WriterFile {
 public:
  virtual ~WriterFile() = default;
  virtual int descriptor() const = 0;
  // Every byte is written: the file is handed on. Faults as that does.
  virtual void complete() = 0;
};

}  // namespace morwenth

#endif  // MORWENTH_TEXT_WRITER_FILE_H_
