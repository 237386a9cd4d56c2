/*
 * Implements the engine's Label, ProgressBar and Button for a terminal. Each Text and Bar writes
 * its value into the shared ProgressState through a member pointer and hands the whole state to
 * TerminalDisplay; the status Text prints its own line instead. Tags, positions, maxima and
 * enabled flags are also kept in atomics so the engine can read them back. RunCli judges the run
 * by start's enabled flag and status's tag.
 */
#pragma once
// The update run's labels, bars and buttons as launcher-cli shows them.
#include <atomic>
#include <functional>

#include "app/cli/terminal_display.h"
#include "engine/ui_seam.h"

namespace cli {

// The controls of one run; every change is handed to the display on the UI thread.
class TerminalControls {
 public:
  explicit TerminalControls(TerminalDisplay& display) : display_(display) {}

  class Text : public engine::Label {
   public:
    // field picks which ProgressState string SetCaption writes; a null field sends the caption to
    // the display as a status line.
    Text(TerminalControls& owner, std::string ProgressState::*field)
        : owner_(owner), field_(field) {}
    void SetCaption(std::u16string_view caption) override;
    // A terminal has nothing to hide, so visibility is ignored.
    void SetVisible(bool /*visible*/) override {}
    void SetTag(std::int32_t tag) override { tag_.store(tag); }
    std::int32_t Tag() const override { return tag_.load(); }

   private:
    TerminalControls& owner_;
    std::string ProgressState::*field_;  // null for the status line
    std::atomic<std::int32_t> tag_{0};
  };

  class Bar : public engine::ProgressBar {
   public:
    // position and max name the ProgressState pair this bar fills: the file bar's or the total
    // bar's.
    Bar(TerminalControls& owner, std::int64_t ProgressState::*position,
        std::int64_t ProgressState::*max)
        : owner_(owner), position_(position), max_(max) {}
    void SetPosition(std::int64_t position) override;
    void SetMax(std::int64_t max) override;
    std::int64_t Position() const override { return positionValue_.load(); }
    std::int64_t Max() const override { return maxValue_.load(); }

   private:
    TerminalControls& owner_;
    std::int64_t ProgressState::*position_;
    std::int64_t ProgressState::*max_;
    // These copies answer Position() and Max() without reading state_.
    std::atomic<std::int64_t> positionValue_{0};
    std::atomic<std::int64_t> maxValue_{0};
  };

  class Switch : public engine::Button {
   public:
    void SetEnabled(bool enabled) override { enabled_.store(enabled); }
    bool Enabled() const { return enabled_.load(); }

   private:
    // Starts false, so a run that never enables start does not count as ended.
    std::atomic<bool> enabled_{false};
  };

  Text status{*this, nullptr};
  Text download{*this, &ProgressState::download};
  Text speed{*this, &ProgressState::speed};
  Bar file{*this, &ProgressState::filePosition, &ProgressState::fileMax};
  Bar total{*this, &ProgressState::totalPosition, &ProgressState::totalMax};
  Switch start;
  Switch check;

 private:
  // Every change hands over a full copy of the state, and TerminalDisplay decides whether it is
  // time to draw.
  void Changed() { display_.Progress(state_); }

  TerminalDisplay& display_;
  ProgressState state_;  // touched on the UI thread only
};

}  // namespace cli
