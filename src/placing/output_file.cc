#include "placing/output_file.h"

#include <memory>
#include <string>
#include <utility>

#include "base/interruption.h"
#include "base/warnings.h"

namespace morwenth {

namespace {

// The pending file behind a writer: removed when dropped before it is
// complete, handed to the list (which then owns it) when it is.
class OutputFile final : public WriterFile {
 public:
  OutputFile(PendingFile file, PendingOutputs* pending) : file_(std::move(file)), pending_(pending) {}
  ~OutputFile() override { discardPendingFile(file_); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  int descriptor() const override { return file_.fd; }

  void complete() override {
    PendingOutputs alone;
    PendingOutputs& to = pending_ != nullptr ? *pending_ : alone;
    // From here the list owns the file.
    to.add(std::exchange(file_, PendingFile{}));
    // A file placed on its own has no run to name what the repair leaves
    // alone; a run places its lone file through a list of its own.
    Warnings unshown;
    if (&to == &alone) alone.publish(unshown);
  }

 private:
  PendingFile file_;
  PendingOutputs* pending_;
};

// The file for `dir`/`name`, once the run is found not interrupted.
std::unique_ptr<WriterFile> openOutputFile(const std::filesystem::path& dir, std::string_view name,
                                           TemporaryFiles temporaries, PendingOutputs* pending) {
  checkInterruption();
  PendingFile file = createPendingFile(dir, name, temporaries);
  try {
    return std::make_unique<OutputFile>(file, pending);
  } catch (...) {
    discardPendingFile(file);
    throw;
  }
}

}  // namespace

TextWriter openOutputWriter(const std::filesystem::path& dir, std::string_view name, TemporaryFiles temporaries,
                            PendingOutputs* pending) {
  return TextWriter(std::string(name), openOutputFile(dir, name, temporaries, pending));
}

BinaryWriter openBinaryOutput(const std::filesystem::path& dir, std::string_view name, TemporaryFiles temporaries,
                              PendingOutputs* pending) {
  return BinaryWriter(std::string(name), openOutputFile(dir, name, temporaries, pending));
}

}  // namespace morwenth
