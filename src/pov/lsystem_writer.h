#ifndef MORWENTH_POV_LSYSTEM_WRITER_H_
#define MORWENTH_POV_LSYSTEM_WRITER_H_

// The two POV-Ray files of the L-system conversion: the scene nodewick.pov
// and the include file Nodewick.inc that declares the union Lsystem. The
// union's body comes from whichever form the generator left its objects in.

#include <string>

#include "blob/blob_component.h"
#include "lsystem/generator_file.h"
#include "lsystem/line_context.h"
#include "lsystem/object_lines.h"
#include "run/run.h"
#include "text/text_file.h"
#include "text/worker_pool.h"
#include "viewer/viewer_info.h"

namespace morwenth {

constexpr char kLsystemSceneName[] = "nodewick.pov";
constexpr char kLsystemIncludeName[] = "Nodewick.inc";
// Creates and completes nodewick.pov for the kind. `direction` is the camera
// direction value.
void writeLsystemScene(Run& run, const ViewerInfo& info, float direction, LsystemInputKind kind);

// Creates Nodewick.inc and writes its header, up to the line that opens the
// union. The caller writes the body and completes it.
TextWriter beginLsystemUnion(Run& run);

// The body from output.inc, its objects as POV-Ray text, and the end of the
// union. A line may name both a leaf and a branch; it is then written as
// both, the leaf first. Lines naming neither are dropped, and tallied.
ObjectLines writeSingleIncludeUnion(LineContext& context, TextReader& source, TextWriter& out, const Workers& workers);

// The blob block of colour `colour` (0 to 7) from its open colour file, which
// is closed afterwards; the block of colour 7 also closes the union. A file
// without a single line gets no block, since a blob without components does
// not parse; colour 7 then still closes the union.
void writeColourBlob(const Run& run, int colour, TextReader& source, TextWriter& out);

// Closes the union when output7.inc, whose block would have closed it, is
// missing: the include file must still parse.
void closeUnionWithoutLastColour(TextWriter& out);

// The body from output.pov, each line copied behind a fixed indent, and the
// end of the union. Closes the source.
void writeObjectFileUnion(const Run& run, TextReader& source, TextWriter& out);

}  // namespace morwenth

#endif  // MORWENTH_POV_LSYSTEM_WRITER_H_
