#ifndef MORWENTH_PLACING_OUTPUT_FILE_H_
#define MORWENTH_PLACING_OUTPUT_FILE_H_

// An output as the placing makes it (steps 1 and 2 of the protocol in
// pending_outputs.h): the file a TextWriter or a BinaryWriter writes into,
// unnamed or under a hidden name, handed complete to a run's pending
// outputs, or placed at once on its own where there is no list. The writer
// only writes.

#include <filesystem>
#include <string_view>

#include "placing/pending_outputs.h"
#include "text/binary_file.h"
#include "text/text_file.h"

namespace morwenth {

// A writer into a new file for `dir`/`name` (createPendingFile). Its
// complete() hands the file to `pending`; without a list the file is put in
// place then, its directory repaired first. An interrupted run opens
// nothing more (Interrupted). Faults when the name exists as anything but a
// regular file that may be written, or when the file cannot be created.
TextWriter openOutputWriter(const std::filesystem::path& dir, std::string_view name,
                            TemporaryFiles temporaries = TemporaryFiles::unnamed, PendingOutputs* pending = nullptr);
// The same for a binary file.
BinaryWriter openBinaryOutput(const std::filesystem::path& dir, std::string_view name,
                              TemporaryFiles temporaries = TemporaryFiles::unnamed, PendingOutputs* pending = nullptr);

}  // namespace morwenth

#endif  // MORWENTH_PLACING_OUTPUT_FILE_H_
