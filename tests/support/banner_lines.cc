/*
 * Builds the expected banner as separate lines without line ends, which the caller adds. The kind
 * picks the title, the target and the two maker lines; the rest is common to all kinds.
 */
#include "support/banner_lines.h"

namespace morwenth::testkit {

std::vector<std::string> bannerLines(Banner kind, std::string_view sceneFileName, std::string_view dataFileName,
                                     const std::vector<std::string>& after) {
  const bool vivid = kind == Banner::vivid;
  std::string title;
  // ViVid titles are indented by 18 spaces and POV ones by 19; the space after the last "__" is
  // part of the expected text.
  if (kind == Banner::nodewick)
    title = "                   __nodewick__ ";
  else
    title = std::string(vivid ? 18 : 19, ' ') + "__" + std::string(sceneFileName) + "__ ";
  const char* target = vivid                   ? "                (written for ViVid)"
                       : kind == Banner::pov37 ? "                (written for POV v3.7)"
                                               : "                (written for POV v2.0)";
  std::vector<std::string> lines = {
      "/*",
      title,
      target,
      "",
      vivid ? "       This ViVid file was made by MORWENTH v3.0" : "        This POV file was made by MORWENTH v3.0",
      vivid ? "       Lviewer-info.txt to scene file converter." : "     Lviewer-info.txt to POV-scene file converter.",
      "        Written by the MorWenth developers.",
      "        Report problems as the MorWenth README says.",
      "        MorWenth converter version 3.0, 2026.",
      "",
      "(        created on: 12-20-2026, 11:00:00)",
      "(        with      : " + std::string(dataFileName) + ")",
      "*/",
      "",
      "",
  };
  lines.insert(lines.end(), after.begin(), after.end());
  return lines;
}

}  // namespace morwenth::testkit
