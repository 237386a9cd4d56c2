#pragma once
// Recorders for the update run's seam: every call, in order, in one shared log, so that tests
// assert on exactly what was posted and when. The UI thread is a real one (a UiQueue run by a
// thread of the recorder's own), so Synchronize and Queue cross threads as they do in the programs.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/download_settings.h"
#include "platform/process.h"
#include "platform/text.h"
#include "ui/ui_queue.h"

namespace testing_support {

// Each method takes the mutex, so lines from the worker and UI threads never mix inside one entry;
// Lines returns a copy that a test can inspect while recording goes on.
class CallLog {
 public:
  void Add(std::string line) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  std::vector<std::string> Lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
  }
  void Clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class RecordingLabel : public engine::Label {
 public:
  RecordingLabel(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  // Kept as UTF-8 so that both the log line and Caption() compare against plain strings.
  void SetCaption(std::u16string_view caption) override {
    caption_ = platform::Utf8FromUtf16(caption);
    log_.Add(name_ + ".caption=" + caption_);
  }
  void SetVisible(bool visible) override {
    visible_ = visible;
    log_.Add(name_ + ".visible=" + (visible ? "1" : "0"));
  }
  // Tags are stored but never logged; only caption and visibility changes appear in the log.
  void SetTag(std::int32_t tag) override { tag_ = tag; }
  std::int32_t Tag() const override { return tag_; }
  std::string Caption() const { return caption_; }
  bool Visible() const { return visible_; }

 private:
  CallLog& log_;
  std::string name_;
  std::string caption_;
  std::atomic<bool> visible_{false};
  std::atomic<std::int32_t> tag_{0};
};

class RecordingBar : public engine::ProgressBar {
 public:
  RecordingBar(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  void SetPosition(std::int64_t position) override {
    position_ = position;
    log_.Add(name_ + ".position=" + std::to_string(position));
  }
  void SetMax(std::int64_t max) override {
    max_ = max;
    log_.Add(name_ + ".max=" + std::to_string(max));
  }
  std::int64_t Position() const override { return position_; }
  std::int64_t Max() const override { return max_; }

 private:
  CallLog& log_;
  std::string name_;
  std::atomic<std::int64_t> position_{0};
  std::atomic<std::int64_t> max_{0};
};

class RecordingButton : public engine::Button {
 public:
  RecordingButton(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    log_.Add(name_ + ".enabled=" + (enabled ? "1" : "0"));
  }
  bool Enabled() const { return enabled_; }

 private:
  CallLog& log_;
  std::string name_;
  std::atomic<bool> enabled_{false};
};

class RecordingTaskbar : public engine::TaskbarSink {
 public:
  explicit RecordingTaskbar(CallLog& log) : log_(log) {}
  // Example: 3 done of 10 logs "taskbar.value=3/10".
  void SetProgressValue(std::int64_t completed, std::int64_t total) override {
    log_.Add("taskbar.value=" + std::to_string(completed) + "/" + std::to_string(total));
  }
  void SetProgressState(engine::TaskbarState state) override {
    // Every state other than kNormal is logged as "none".
    log_.Add(std::string("taskbar.state=") +
             (state == engine::TaskbarState::kNormal ? "normal" : "none"));
  }

 private:
  CallLog& log_;
};

// A UI thread of its own for the test's lifetime.
class RecordingUiThread {
 public:
  // thread_ is declared after queue_ and stop_, so both exist before the thread starts running the
  // queue; RunUntil checks stop_ to know when to return.
  RecordingUiThread() : thread_([this] { queue_.RunUntil([this] { return stop_.load(); }); }) {}
  // The flag is set before the join, so the join waits only until RunUntil sees it and returns.
  ~RecordingUiThread() {
    stop_.store(true);
    thread_.join();
  }
  ui::UiQueue& Queue() { return queue_; }

 private:
  ui::UiQueue queue_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Ends the process for real, as the programs do (tests of it are death tests); records Terminate.
class RecordingProcess : public engine::ProcessControl {
 public:
  [[noreturn]] void Exit(int code) override { platform::ExitProcessNow(code); }
  // Only recorded: the process keeps running so that a test can check Terminated() afterwards.
  void Terminate() override { terminated_ = true; }
  bool Terminated() const { return terminated_; }

 private:
  std::atomic<bool> terminated_{false};
};

// The window's controls as recorders, and DownloadSettings pointing at them.
struct RecordingWindow {
  // Declared first, so it is built before every recorder that holds a reference to it and
  // destroyed after all of them.
  CallLog log;
  RecordingLabel status{log, "status"};
  RecordingLabel download{log, "download"};
  RecordingLabel speed{log, "speed"};
  RecordingBar file{log, "file"};
  RecordingBar total{log, "total"};
  RecordingButton start{log, "start"};
  RecordingButton check{log, "check"};
  RecordingTaskbar taskbar{log};
  RecordingProcess process;
  // Declared last and so destroyed first: the UI thread is stopped and joined before the controls
  // it may still touch are destroyed.
  RecordingUiThread ui;

  // The settings keep a pointer to texts, so the caller's vector must outlive them; every other
  // pointer refers to a member of this window.
  engine::DownloadSettings Settings(const std::vector<std::u16string>& texts,
                                    std::u16string programFolder) {
    engine::DownloadSettings settings;
    settings.baseAddress = u"http://127.0.0.1:9/";
    settings.gameExePath = u"bin\\game.exe";
    settings.statusLabel = &status;
    settings.downloadLabel = &download;
    settings.speedLabel = &speed;
    settings.fileBar = &file;
    settings.totalBar = &total;
    settings.startButton = &start;
    settings.checkButton = &check;
    settings.texts = &texts;
    settings.uiThread = &ui.Queue();
    settings.process = &process;
    settings.taskbar = &taskbar;
    settings.programFolder = std::move(programFolder);
    return settings;
  }
};

}  // namespace testing_support
