#ifndef MORWENTH_LSYSTEM_GENERATOR_FILE_H_
#define MORWENTH_LSYSTEM_GENERATOR_FILE_H_

// Which of the generator's files holds its objects, and every file it may
// leave.

#include <vector>

#include "run/output_names.h"
#include "run/run.h"
#include "text/text_file.h"

namespace morwenth {

// The form in which the generator's objects were found.
enum class LsystemInputKind {
  singleInclude,   // output.inc: one branch cylinder or leaf triangle a line
  colourIncludes,  // output0.inc .. output7.inc: the blob components of one colour each
  povObjectFile,   // output.pov: POV-Ray object text
};

// Where the generator's objects were found.
struct GeneratorObjects {
  LsystemInputKind kind;
  bool empty = false;  // output.pov holds nothing at all
};

// Looks for the generator's objects in their order: output.inc, else the
// colour files from output0.inc, else output.pov, and leaves `source` open
// on the file found, at its first line. The blob form of output.pov (the
// generator's "-b" switch, whose first line is a "component" line) is
// refused with its own line (exit 1); none of the three faults as "no
// generator output". The caller has armed the generator's failure end.
GeneratorObjects findGeneratorObjects(Run& run, TextReader& source);

// Every generator file an L-system road may read (output.inc, the colour
// files, output.pov), for the refusal of an output that would replace one.
std::vector<RoadInput> generatorInputs();

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_GENERATOR_FILE_H_
