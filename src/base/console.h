#ifndef MORWENTH_BASE_CONSOLE_H_
#define MORWENTH_BASE_CONSOLE_H_

// The one small layer between a run and the user's screen and keyboard. It
// knows the sixteen text colours (0 to 15; 16 added, the blinking ones, are
// shown steady) and shows them as ANSI escapes only on a terminal without
// NO_COLOR and other than TERM=dumb. It never clears the screen: that would
// wipe what the user was looking at. The text it is given (input text quoted
// in it too) reaches a terminal with its control bytes made visible, so an
// input cannot move the cursor or set the window title. Tests use a transcript
// console that keeps the plain text.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace morwenth {

class Console {
 public:
  // The process's own standard output, error and input.
  static Console terminal();
  // Keeps what is written in out() and err(); `typed` is what the keyboard
  // will give (std::nullopt: input already closed). With `markColours`
  // colour changes appear in out() as "{14}"; with `outputOnTerminal` out()
  // holds standard output as a terminal is given it (see put()).
  static Console transcript(std::optional<std::string> typed = std::nullopt, bool markColours = false,
                            bool outputOnTerminal = false);

  Console(Console&&) = default;
  Console& operator=(Console&&) = default;
  ~Console();

  void colour(int c);
  int currentColour() const { return colour_; }
  // A piece of a standard-output line; line() ends it. Where standard output
  // is a terminal its control bytes are shown visibly (visibleControls());
  // a file or a pipe gets every byte as it is.
  void put(std::string_view piece);
  void endLine();
  void line(std::string_view text = {}) {
    put(text);
    endLine();
  }
  // A line of standard output said only once the run has finished, its
  // outputs in place ("Done!"): kept until showHeldLines(), and dropped by
  // a run that fails or is interrupted.
  void holdLine(std::string_view text);
  void showHeldLines();
  void dropHeldLines() { held_.clear(); }
  // One whole line on standard error, its control bytes always shown
  // visibly: its lines are the run's own, read by a person.
  void errorLine(std::string_view text = {});
  // Shows the prompt (no line end) and reads one typed line; nullopt when the
  // input ends before anything is typed. A last line without its line end
  // still counts.
  std::optional<std::string> ask(std::string_view prompt);
  // The progress line of a long pass (see PassProgress): only where standard
  // error is a terminal, shown once a pass has taken progressDelay().
  bool showsProgress() const { return progress_ && !quiet_; }
  std::chrono::milliseconds progressDelay() const { return progressDelay_; }
  void setProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }
  // Writes `text` over the progress line and gives the width it took (more
  // than its size when it held control bytes); eraseProgress blanks `width`
  // characters of it and leaves the cursor at its start.
  std::size_t showProgress(std::string_view text);
  void eraseProgress(std::size_t width);
  // Quiet (-q): nothing reaches standard output, neither lines nor colours,
  // nor the progress line; standard error is as ever.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }
  // Leaves the terminal as it was found (colours reset, output flushed).
  void finish();
  // Writes out what standard output holds; true when its reader has gone
  // (a broken pipe). A transcript never breaks.
  bool outputBroken();
  // True when a line written to standard error met a reader gone.
  bool errorBroken() const { return errorBroken_; }

  // Transcript only.
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  Console() = default;
  void emit(std::string_view text);
  void emitShown(std::string_view text);
  bool transcript_ = false;
  bool ansi_ = false;              // escapes on standard output
  bool outputOnTerminal_ = false;  // standard output's control bytes shown visibly
  bool markColours_ = false;
  bool coloured_ = false;  // an escape has been sent; reset at finish()
  bool progress_ = false;  // standard error is a terminal
  bool quiet_ = false;
  std::chrono::milliseconds progressDelay_{1000};
  int colour_ = 7;
  bool errorBroken_ = false;
  std::string held_;
  std::string out_;
  std::string err_;
  std::optional<std::string> typed_;
};

// `text` with each control byte but the tab (0x00 to 0x1F, 0x7F) written
// as a backslash and three octal digits ("\033"), as git quotes them; all
// else, a backslash and UTF-8 too, is kept. An input's escape could
// otherwise set the window title, write the clipboard or erase the lines
// above it.
std::string visibleControls(std::string_view text);
// Whether visibleControls() would change `text`: the common text is passed
// on without a copy.
bool holdsControls(std::string_view text);

// The ANSI escape that shows colour c (0 to 31, 16 and above as c - 16) on a
// terminal.
std::string ansiColour(int c);

}  // namespace morwenth

#endif  // MORWENTH_BASE_CONSOLE_H_
