#pragma once
// The few things an update run changes on screen, as narrow interfaces that every frontend (the
// window, the terminal, a test's recorder) implements. The run calls them on the UI thread through
// UiThread, except where a method says otherwise.
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

class Label {
 public:
  virtual ~Label() = default;
  virtual void SetCaption(std::u16string_view caption) = 0;
  // Called from the run's thread directly.
  virtual void SetVisible(bool visible) = 0;
  // The status code; written from the run's thread directly, read on the UI thread.
  virtual void SetTag(std::int32_t tag) = 0;
  virtual std::int32_t Tag() const = 0;
};

class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  virtual void SetPosition(std::int64_t position) = 0;
  virtual void SetMax(std::int64_t max) = 0;
  virtual std::int64_t Position() const = 0;
  // Also read from the run's thread (the list transfer shows it).
  virtual std::int64_t Max() const = 0;
};

class Button {
 public:
  virtual ~Button() = default;
  virtual void SetEnabled(bool enabled) = 0;
};

// The progress shown on the program's taskbar button.
enum class TaskbarState { kNoProgress, kNormal };

class TaskbarSink {
 public:
  virtual ~TaskbarSink() = default;
  virtual void SetProgressValue(std::int64_t completed, std::int64_t total) = 0;
  // Called from the run's thread directly.
  virtual void SetProgressState(TaskbarState state) = 0;
};

// The thread that owns the interface.
class UiThread {
 public:
  virtual ~UiThread() = default;
  // Runs `work` on the UI thread and returns when it has run.
  virtual void Synchronize(const std::function<void()>& work) = 0;
  // Queues `work` for the UI thread and returns at once.
  virtual void Queue(std::function<void()> work) = 0;
};

// What the run may do to the process as a whole.
class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Ends the process at once with `code` (a failed download phase).
  [[noreturn]] virtual void Exit(int code) = 0;
  // Asks the application to end in the normal way (after a self-replacement).
  virtual void Terminate() = 0;
};

}  // namespace engine
