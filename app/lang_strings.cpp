/*
 * Keeps the shared language texts and one pending replacement, which RunUiThread puts in place
 * inside a synchronous post while the posting thread waits.
 */
#include "app/lang_strings.h"

namespace app {

void LangStrings::Replace(std::vector<std::u16string> texts, bool runReading) {
  pending_ = std::move(texts);
  // A second Replace before ApplyPending overwrites the first pending block.
  if (!runReading) ApplyPending();
}

void LangStrings::ApplyPending() {
  if (!pending_) return;
  shared_ = std::move(*pending_);
  pending_.reset();
}

void RunUiThread::Synchronize(const std::function<void()>& work) {
  window_.Synchronize([this, &work] {
    // Applied before the work, so the posted work already sees the new texts.
    texts_.ApplyPending();
    work();
  });
}

}  // namespace app
