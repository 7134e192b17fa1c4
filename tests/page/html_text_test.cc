// A name from the inputs put into a page: nothing of it can open markup,
// close an attribute or start an entity.

#include "page/html_text.h"

#include <gtest/gtest.h>

namespace morwenth {
namespace {

TEST(HtmlText, EveryCharacterWithAMeaningIsAnEntity) {
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"hills", "hills"},
      {"a<b>&c", "a&lt;b&gt;&amp;c"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"x\" onload=\"y", "x&quot; onload=&quot;y"},
      {"it's", "it&#39;s"},
      {"&amp;", "&amp;amp;"},
      {"h\xc3\xbcgel", "h\xc3\xbcgel"},  // other text as it is
  };
  for (const auto& c : cases) EXPECT_EQ(htmlEscaped(c.text), c.html) << c.text;
}

}  // namespace
}  // namespace morwenth
