#include "base/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/interruption.h"

namespace morwenth {

namespace {

// The text palette's order (black, blue, green, cyan, red, magenta, brown,
// light grey) differs from ANSI's (black, red, green, yellow, blue, ...).
constexpr int kAnsiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool isControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b < 0x20 && b != '\t') || b == 0x7f;
}

}  // namespace

bool holdsControls(std::string_view text) {
  for (char c : text) {
    if (isControl(c)) return true;
  }
  return false;
}

std::string visibleControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (!isControl(c)) {
      shown.push_back(c);
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    shown.push_back('\\');
    shown.push_back(static_cast<char>('0' + (b >> 6)));
    shown.push_back(static_cast<char>('0' + ((b >> 3) & 7)));
    shown.push_back(static_cast<char>('0' + (b & 7)));
  }
  return shown;
}

std::string ansiColour(int c) {
  // A blinking colour is shown steady: on a terminal of today blinking
  // text only distracts from the lines around it.
  const int base = c & 15;
  const int code = (base < 8 ? 30 : 90) + kAnsiOfPalette[base & 7];
  return "\x1b[" + std::to_string(code) + "m";
}

Console Console::terminal() {
  Console console;
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  // A dumb terminal shows escapes as text, so it is treated like NO_COLOR.
  const bool dumb = term != nullptr && std::string_view(term) == "dumb";
  console.ansi_ = ::isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0') && !dumb;
  console.progress_ = ::isatty(STDERR_FILENO) == 1;
  // Not hung on NO_COLOR or TERM: a terminal without colours still obeys
  // the escapes an input could carry.
  console.outputOnTerminal_ = ::isatty(STDOUT_FILENO) == 1;
  return console;
}

Console Console::transcript(std::optional<std::string> typed, bool markColours, bool outputOnTerminal) {
  Console console;
  console.transcript_ = true;
  console.typed_ = std::move(typed);
  console.markColours_ = markColours;
  console.outputOnTerminal_ = outputOnTerminal;
  return console;
}

Console::~Console() { finish(); }

void Console::emit(std::string_view text) {
  if (quiet_) return;
  if (transcript_) {
    out_.append(text);
  } else if (!text.empty()) {  // an empty view may hold no pointer, which fwrite must not get
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
}

// Standard-output text: its control bytes made visible on a terminal only,
// so a file or a pipe keeps every byte.
void Console::emitShown(std::string_view text) {
  if (outputOnTerminal_ && holdsControls(text)) {
    emit(visibleControls(text));
  } else {
    emit(text);
  }
}

void Console::colour(int c) {
  colour_ = c & 31;
  if (quiet_) return;
  if (transcript_) {
    if (markColours_) out_ += "{" + std::to_string(colour_) + "}";
  } else if (ansi_) {
    emit(ansiColour(colour_));
    coloured_ = true;
  }
}

void Console::put(std::string_view piece) { emitShown(piece); }

void Console::endLine() { emit("\n"); }

void Console::errorLine(std::string_view text) {
  std::string visible;
  if (holdsControls(text)) visible = visibleControls(text);
  const std::string_view shown = visible.empty() ? text : std::string_view(visible);
  if (transcript_) {
    err_.append(shown);
    err_.push_back('\n');
    return;
  }
  std::fflush(stdout);  // keeps the two streams in the order they were written
  if (!shown.empty()) std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fputc('\n', stderr);
  // Standard error writes at once: a reader gone shows in its error mark.
  if ((std::fflush(stderr) != 0 || std::ferror(stderr) != 0) && errno == EPIPE) errorBroken_ = true;
  std::clearerr(stderr);
}

void Console::holdLine(std::string_view text) {
  if (outputOnTerminal_ && holdsControls(text)) {
    held_ += visibleControls(text);
  } else {
    held_.append(text);
  }
  held_.push_back('\n');
}

void Console::showHeldLines() {
  emit(held_);
  held_.clear();
}

std::size_t Console::showProgress(std::string_view text) {
  // Only the file name can hold a control byte; the text is escaped whole.
  const std::string shown = visibleControls(text);
  if (transcript_) return shown.size();
  std::fflush(stdout);
  std::fputc('\r', stderr);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
  return shown.size();
}

void Console::eraseProgress(std::size_t width) {
  if (transcript_) return;
  std::fputc('\r', stderr);
  for (std::size_t i = 0; i < width; ++i) std::fputc(' ', stderr);
  std::fputc('\r', stderr);
  std::fflush(stderr);
}

std::optional<std::string> Console::ask(std::string_view prompt) {
  emitShown(prompt);
  if (transcript_) {
    if (!typed_) return std::nullopt;
    std::string all = *typed_;
    std::size_t end = all.find('\n');
    std::string line = all.substr(0, end);
    typed_ = end == std::string::npos ? std::nullopt : std::optional<std::string>(all.substr(end + 1));
    if (line.empty() && end == std::string::npos) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  std::fflush(stdout);
  std::string line;
  bool any = false;
  for (;;) {
    int c = std::fgetc(stdin);
    if (c == EOF && std::ferror(stdin) && errno == EINTR) {
      // A signal while waiting for the keyboard: the run stops if it was
      // one that interrupts, and waits on otherwise.
      std::clearerr(stdin);
      checkInterruption();
      continue;
    }
    if (c == EOF) break;
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Console::finish() {
  if (transcript_) return;
  if (coloured_) {
    emit("\x1b[0m");
    coloured_ = false;
  }
  std::fflush(stdout);
}

bool Console::outputBroken() {
  if (transcript_) return false;
  return std::fflush(stdout) != 0 && errno == EPIPE;
}

}  // namespace morwenth
