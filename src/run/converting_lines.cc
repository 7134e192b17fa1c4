/*
 * Announces a conversion on the console; each colour set holds for the text after it, so the names
 * are bracketed by a switch to 12 and back to 14.
 */
#include "run/converting_lines.h"

namespace morwenth {

void writeConvertingLines(Console& con, std::string_view dataFileName, std::string_view outputNames, int tagColour,
                          std::string_view tag, bool emptyLineAfter) {
  con.put("Converting info.txt (");
  con.colour(12);
  con.put(dataFileName);
  con.colour(14);
  con.put(") to ");
  con.colour(12);
  con.put(outputNames);
  con.colour(14);
  con.put("......");
  con.endLine();
  con.colour(tagColour);
  con.line(tag);
  con.colour(15);
  if (emptyLineAfter) con.line();
}

}  // namespace morwenth
