#include "page/viewer_page.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/warnings.h"
#include "page/html_text.h"
#include "page/page_assets.h"
#include "text/base64.h"

namespace morwenth {

namespace {

// The .glb is read back in blocks of whole base64 groups.
constexpr std::size_t kReadBlock = std::size_t{3} << 18;
// The page's text is written out in pieces of about this size.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

// The page's bytes written one after another.
class PageOut {
 public:
  explicit PageOut(BinaryWriter& file) : file_(file) {}
  std::string& text() { return text_; }
  void add(std::string_view bytes) {
    text_ += bytes;
    if (text_.size() >= kWriteBlock) flush();
  }
  void flush() {
    file_.writeAt(at_, text_);
    at_ += text_.size();
    text_.clear();
  }

 private:
  BinaryWriter& file_;
  std::string text_;
  std::uint64_t at_ = 0;
};

// A CSP source for an embedded text: 'sha256-BASE64' of its digest.
std::string hashSource(const PageAsset& asset) {
  std::string digest;
  for (std::size_t i = 0; i + 1 < asset.sha256Hex.size(); i += 2)
    digest.push_back(static_cast<char>(std::stoi(std::string(asset.sha256Hex.substr(i, 2)), nullptr, 16)));
  return "'sha256-" + base64(digest) + "'";
}

void addAsset(PageOut& out, const PageAsset& asset) {
  for (std::string_view part : asset.parts) out.add(part);
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Whole MiB: a file's rounded up and a bound's down, so a file just past
// the bound never reads as within it.
std::string mebibytes(std::uint64_t bytes, bool up) {
  return std::to_string((bytes + (up ? (1u << 20) - 1 : 0)) >> 20) + " MiB";
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Nothing but the page's own scripts and style runs; the only things it
// loads are the blob: and data: URLs its loader makes of what it carries
// (the palette image), and WebAssembly for meshoptimizer's decoder.
std::string policy() {
  return "default-src 'none'; script-src " + hashSource(threeScript()) + " " + hashSource(viewerScript()) +
         " 'wasm-unsafe-eval'; style-src " + hashSource(viewerStyle()) +
         "; img-src blob: data:; connect-src blob: data:; base-uri 'none'; form-action 'none'";
}

}  // namespace

std::string pageNameFor(std::string_view glbName) {
  std::string name(glbName);
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".glb") == 0) name.resize(name.size() - 4);
  return name + ".html";
}

std::string factsLine(const PageFacts& facts) {
  return htmlEscaped(facts.sceneName + ": " + counted(facts.triangles, "triangle", "triangles") + ", " +
                     counted(facts.drawCalls, "draw call", "draw calls"));
}

void writeViewerPage(Run& run, const BinaryWriter& glb, std::string_view pageName, const PageFacts& facts) {
  const std::uint64_t glbBytes = glb.size();
  if (glbBytes > run.comfortablePageBytes) {
    addWarning(run.warnings, std::string(pageName) + " carries " + mebibytes(glbBytes, true) + " of " + glb.name() +
                                 ", more than a browser opens comfortably (" +
                                 mebibytes(run.comfortablePageBytes, false) + ")" +
                                 (run.options.compress ? "" : "; -compress makes it smaller"));
  }
  BinaryWriter file = createBinaryOutput(run, pageName);
  PageOut out(file);
  const std::string name = htmlEscaped(facts.sceneName);
  out.add(
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      policy() +
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<link rel=\"icon\" href=\"data:,\">\n<title>" +
      name + " (MorWenth)</title>\n<style>");
  addAsset(out, viewerStyle());
  out.add("</style>\n</head>\n<body data-state=\"loading\" data-look-at=\"" + number(facts.lookAt[0]) + " " +
          number(facts.lookAt[1]) + " " + number(facts.lookAt[2]) + "\" data-triangles=\"" +
          std::to_string(facts.triangles) + "\" data-draw-calls=\"" + std::to_string(facts.drawCalls) +
          "\">\n<main id=\"view\"><canvas id=\"scene\" tabindex=\"0\" aria-label=\"The scene " + name +
          "\"></canvas></main>\n<footer><span id=\"facts\">" + factsLine(facts) +
          "</span> <button id=\"home\" type=\"button\" title=\"Home or R\">File's view</button> "
          "<span id=\"help\">drag: turn; wheel or pinch: zoom; right drag or two fingers: move</span></footer>\n"
          "<p id=\"message\" role=\"alert\" hidden></p>\n"
          "<noscript><p>This page needs JavaScript to show the scene.</p></noscript>\n"
          "<script type=\"application/octet-stream\" id=\"glb\">");
  Base64Encoder encoder;
  std::vector<char> block(kReadBlock);
  for (std::uint64_t at = 0; at < glbBytes;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBlock, glbBytes - at));
    glb.readAt(at, block.data(), n);
    encoder.put(std::string_view(block.data(), n), out.text());
    if (out.text().size() >= kWriteBlock) out.flush();
    at += n;
  }
  encoder.finish(out.text());
  out.add("</script>\n<script>");
  addAsset(out, threeScript());
  out.add("</script>\n<script>");
  addAsset(out, viewerScript());
  out.add("</script>\n</body>\n</html>\n");
  out.flush();
  file.complete();
}

}  // namespace morwenth
