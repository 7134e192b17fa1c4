#include "text/progress.h"

namespace morwenth {

PassProgress::PassProgress(Console& console, TextReader& reader)
    : console_(console), name_(reader.name()), size_(reader.size()), start_(std::chrono::steady_clock::now()) {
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
  const std::uint64_t share = done_ >= size_ ? 100 : done_ * 100 / size_;
  const int percent = static_cast<int>(share);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  std::string text = std::to_string(percent);
  text.insert(0, 3 - std::min<std::size_t>(text.size(), 3), ' ');
  text = " " + text + "% of " + name_;
  if (text.size() > shownWidth_) shownWidth_ = text.size();
  console_.showProgress(text);
}

}  // namespace morwenth
