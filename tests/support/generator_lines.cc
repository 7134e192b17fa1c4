#include "support/generator_lines.h"

#include "base/failure.h"
#include "support/scratch.h"

namespace morwenth::testkit {

std::string translateLines(LineTranslation translation, LineContext& context,
                           const std::vector<std::string>& lines) {
  ScratchDir dir;
  TextWriter out(dir.path(), "translated");
  for (const std::string& line : lines) translation(context, line, out);
  out.commit();
  return dir.read("translated");
}

std::string LineFixture::translateUntilFault(const std::vector<std::string>& good, std::string_view bad) {
  ScratchDir dir;
  TextWriter out(dir.path(), "translated");
  for (const std::string& line : good) translation(context, line, out);
  EXPECT_THROW(translation(context, bad, out), Fault) << bad;
  out.commit();
  return dir.read("translated");
}

ColourMap markedColourMap(bool pov) {
  ColourMap map;
  for (int i = 0; i < ColourMap::kEntries; ++i) {
    std::string n = std::to_string(i);
    if (pov) {
      map.surfaceText[i] = "pigment { entry " + n + "}";
    } else {
      map.surfaceText[i] = "surface {f_base  entry " + n + "}";
      map.diffuseText[i] = "diff entry " + n + "}";
    }
  }
  return map;
}

}  // namespace morwenth::testkit
