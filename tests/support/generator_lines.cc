/*
 * Feeds lines to a translation that writes through the program's own output writer in a scratch
 * directory, then reads the completed file back as text.
 */
#include "support/generator_lines.h"

#include "base/failure.h"
#include "placing/output_file.h"
#include "support/scratch.h"

namespace morwenth::testkit {

std::string translateLines(LineTranslation translation, LineContext& context, const std::vector<std::string>& lines) {
  ScratchDir dir;
  TextWriter out = openOutputWriter(dir.path(), "translated");
  for (const std::string& line : lines) translation(context, line, out);
  out.complete();
  return dir.read("translated");
}

std::string LineFixture::translateUntilFault(const std::vector<std::string>& good, std::string_view bad) {
  ScratchDir dir;
  TextWriter out = openOutputWriter(dir.path(), "translated");
  for (const std::string& line : good) translation()(context, line, out);
  // The expectation catches the fault, so the file is still completed and shows whatever the bad
  // line wrote before it threw.
  EXPECT_THROW(translation()(context, bad, out), Fault) << bad;
  out.complete();
  return dir.read("translated");
}

MapTexts markedMapTexts(bool pov) {
  MapTexts texts;
  // One text for each entry of the table, numbered from 0.
  for (std::size_t i = 0; i < texts.size(); ++i)
    texts[i] = (pov ? "pigment { entry " : "diff entry ") + std::to_string(i) + "}";
  return texts;
}

}  // namespace morwenth::testkit
