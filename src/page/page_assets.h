#ifndef MORWENTH_PAGE_PAGE_ASSETS_H_
#define MORWENTH_PAGE_PAGE_ASSETS_H_

// What every -html page carries besides its .glb: three.js as vendored in
// third_party/three, the viewer's own script and its style. They are put
// into the binary when it is built (cmake/embed_page_assets.cmake), so the
// installed program needs no file of its own to write a page.

#include <span>
#include <string_view>

namespace morwenth {

struct PageAsset {
  std::span<const std::string_view> parts;  // the file's text, in order
  std::string_view sha256Hex;               // of that text, for the page's policy
};

PageAsset threeScript();
PageAsset viewerScript();
PageAsset viewerStyle();

}  // namespace morwenth

#endif  // MORWENTH_PAGE_PAGE_ASSETS_H_
