#ifndef MORWENTH_LSYSTEM_GENERATOR_FILE_H_
#define MORWENTH_LSYSTEM_GENERATOR_FILE_H_

// The generator's one-object-a-line file (output.inc) translated line by
// line by the translations a target gives: on the calling thread, or cut into pieces that
// the run's workers translate side by side, with the same bytes.

#include <vector>

#include "lsystem/line_context.h"
#include "lsystem/object_lines.h"
#include "run/output_names.h"
#include "run/run.h"
#include "text/text_file.h"
#include "text/worker_pool.h"

namespace morwenth {

// Every line of `source`, from where it stands to its end, into `out`: a
// line holding "triangle" as a leaf, one holding "l_base" as a branch, one
// holding both as both (the leaf first); other lines are dropped, and
// tallied. The surface name in `context` is left as the last line left it.
ObjectLines translateGeneratorLines(LineContext& context, const LineTranslations& translations, TextReader& source,
                                    TextWriter& out, const Workers& workers);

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
