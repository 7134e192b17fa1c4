/*
 * Turns blocks read, or items made, into a progress line on the console. PassProgress registers
 * itself with a reader, whose block reads then call blockRead; CountProgress is told through add.
 * Both stay quiet until the console's delay has passed, and their destructors erase the line if
 * one was shown.
 */
#include "text/progress.h"

#include <string_view>
#include <utility>

namespace morwenth {

namespace {

std::string_view passText(PassKind kind) {
  switch (kind) {
    case PassKind::reading:
      return " reading ";
    case PassKind::smoothing:
      return " smoothing ";
    case PassKind::writing:
      return " writing from ";
  }
  return " ";
}

}  // namespace

PassProgress::PassProgress(Console& console, TextReader& reader, PassKind kind)
    : console_(console),
      name_(std::string(passText(kind)) + reader.name()),
      size_(reader.size()),
      start_(std::chrono::steady_clock::now()) {
  // reader_ stays null on this return, so the destructor leaves the reader's watch alone.
  if (!console.showsProgress() || size_ == 0) return;
  reader_ = &reader;
  reader.watch(this);
}

PassProgress::~PassProgress() {
  if (reader_ != nullptr) reader_->watch(nullptr);
  if (shownWidth_ > 0) console_.eraseProgress(shownWidth_);
}

void PassProgress::blockRead(std::size_t bytes) {
  done_ += bytes;
  if (std::chrono::steady_clock::now() - start_ < console_.progressDelay()) return;
  // Held at 100 if more is read than the size taken at the start; 300 of 700 bytes give 42.
  const std::uint64_t share = done_ >= size_ ? 100 : done_ * 100 / size_;
  const int percent = static_cast<int>(share);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  std::string text = std::to_string(percent);
  text.insert(0, 3 - std::min<std::size_t>(text.size(), 3), ' ');
  text = " " + text + "%" + name_;
  shownWidth_ = std::max(shownWidth_, console_.showProgress(text));
}

CountProgress::CountProgress(Console& console, std::string what)
    : console_(console), what_(std::move(what)), start_(std::chrono::steady_clock::now()) {}

CountProgress::~CountProgress() {
  if (shownWidth_ > 0) console_.eraseProgress(shownWidth_);
}

void CountProgress::add(std::uint64_t n) {
  count_ += n;
  if (!console_.showsProgress()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < console_.progressDelay()) return;
  // shownWidth_ is 0 until a line has been shown, so the first one skips the 200 ms spacing.
  if (shownWidth_ > 0 && now - shown_ < std::chrono::milliseconds(200)) return;
  shown_ = now;
  shownWidth_ = std::max(shownWidth_, console_.showProgress(" " + std::to_string(count_) + what_));
}

}  // namespace morwenth
