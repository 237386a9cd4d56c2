#pragma once
// LangStrings: the current language's texts, which the window shares with every update run. The
// run reads them by number on its own thread at any moment of its work, so the window never
// refills the list while a run may read it: a switch while a run works is kept pending and put in
// place during the run's next synchronous post (RunUiThread), when the run's thread waits for the
// window thread; with no working run it is put in place at once. The window itself shows the new
// texts at once (Current()).
#include <optional>
#include <string>
#include <vector>

#include "engine/ui_seam.h"

namespace app {

class LangStrings {
 public:
  // The list that update runs read (DownloadSettings::texts).
  const std::vector<std::u16string>* Shared() const { return &shared_; }
  // The texts the window shows: the newest block, pending or not. Window thread.
  const std::vector<std::u16string>& Current() const { return pending_ ? *pending_ : shared_; }
  // Window thread: replaces the texts, at once when no run reads them, else at its next post.
  void Replace(std::vector<std::u16string> texts, bool runReading);
  // Window thread, while no run reads the list: puts a pending block in place.
  void ApplyPending();

 private:
  std::vector<std::u16string> shared_;
  std::optional<std::vector<std::u16string>> pending_;
};

// The UI thread an update run of the window is given: the window's, with LangStrings' pending
// switch put in place at the start of every synchronous post (the posting thread waits then).
// NOTE: this relies on the run reading its texts only on its own thread, and not while its
// checker threads (which post too) work.
class RunUiThread : public engine::UiThread {
 public:
  RunUiThread(engine::UiThread& window, LangStrings& texts) : window_(window), texts_(texts) {}
  void Synchronize(const std::function<void()>& work) override;
  void Queue(std::function<void()> work) override { window_.Queue(std::move(work)); }

 private:
  engine::UiThread& window_;
  LangStrings& texts_;
};

}  // namespace app
