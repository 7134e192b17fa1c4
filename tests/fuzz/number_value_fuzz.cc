// The number value of a text, and the forms and cuts of what it gives; the
// first two bytes also pick a column and a count for the text functions.

#include "base/failure.h"
#include "fuzz/fuzz_target.h"
#include "text/number_text.h"

using namespace morwenth;

MORWENTH_FUZZ_TARGET(number_value) {
  std::string_view text = fuzz::textOf(data, size);
  try {
    double value = numberValue(text);
    (void)stringFormDouble(value);
    (void)toWhole(value);
  } catch (const Fault&) {
  }
  try {
    float value = single(numberValue(text));
    (void)printForm(value);
    (void)printForm(cutTo3(value));
    (void)printForm(cutTo4(value));
    (void)printForm(cutTo5(value));
  } catch (const Fault&) {
  }
  if (size >= 2) {
    long column = static_cast<signed char>(data[0]);
    long count = static_cast<signed char>(data[1]);
    std::string_view rest = text.substr(2);
    try {
      (void)field(rest, column, count);
      (void)leftPart(rest, count);
      (void)findText(column, rest, " ");
      (void)trimLeading(rest);
    } catch (const Fault&) {
    }
  }
  return 0;
}
