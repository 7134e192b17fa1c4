#ifndef MORWENTH_PAGE_HTML_TEXT_H_
#define MORWENTH_PAGE_HTML_TEXT_H_

// Text from the inputs (an object name) as a page shows it: every character
// HTML gives a meaning written as its entity, so no name can put markup or
// script into a page, whether it lands in an element or in a quoted
// attribute.

#include <string>
#include <string_view>

namespace morwenth {

std::string htmlEscaped(std::string_view text);

}  // namespace morwenth

#endif  // MORWENTH_PAGE_HTML_TEXT_H_
