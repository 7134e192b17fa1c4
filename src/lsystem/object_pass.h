#ifndef MORWENTH_LSYSTEM_OBJECT_PASS_H_
#define MORWENTH_LSYSTEM_OBJECT_PASS_H_

// The one pass over a generator file (output.inc; output.pov for a target
// that draws its objects itself, or copies it): the file in pieces on the
// workers, each line sorted and taken apart there, the values handed to a
// target's sink. One worker runs this same pass: the same code, and the
// same values in the same order, whatever the count.

#include <string_view>

#include "lsystem/line_context.h"
#include "lsystem/object_lines.h"
#include "lsystem/object_sink.h"
#include "text/text_file.h"
#include "text/worker_pool.h"

namespace morwenth {

enum class ObjectForm {
  // output.inc: a line holding "triangle" is a leaf, one holding "l_base" a
  // branch, one holding both is both (the leaf first); other lines are
  // dropped and tallied, and a line that does not read ends the pass.
  includeFile,
  // output.pov: the same, but a line that is neither, does not read, or
  // names a colour other than col_0 to col_15 is tallied as left out (its
  // objects kept back whole); a branch's three scale numbers are read too.
  objectFile,
  // A file a target copies as it stands (the POV-Ray road's output.pov and
  // colour files): no line is taken apart, each is passed over to the sink.
  copiedText,
};

struct ObjectPass {
  ObjectForm form = ObjectForm::includeFile;
  Workers workers;  // the piece size as the sink wants it
};

// Every line of `source`, from where it stands to its end, to `sink`. The
// surface name in `context` is left as the last line left it.
ObjectLines passObjects(const ObjectPass& pass, LineContext& context, TextReader& source, ObjectSink& sink);

// The three numbers of a line's "scale <x, y, z>" (POV-Ray scales
// output.pov's l_base by all three); faults without them, or when one runs
// into other text.
Point3 scaleOf(std::string_view line);

}  // namespace morwenth

#endif  // MORWENTH_LSYSTEM_OBJECT_PASS_H_
