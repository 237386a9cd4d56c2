/*
 * Writes a run's statuses and progress to a FILE, with mutex_ keeping calls one at a time. In live
 * mode the last three lines form a block. Before a status line the block is erased with the ANSI
 * sequences for cursor up and clear to end, then redrawn under the status; blockLines_ records how
 * far back to go. Progress drawing is throttled by lastDraw_, and in plain mode a line identical
 * to the last one is skipped.
 */
#include "app/cli/terminal_display.h"

#include <algorithm>

namespace cli {
namespace {

// Redraws on a terminal stay under ten a second; plain lines come at most once a second.
constexpr auto kLiveInterval = std::chrono::milliseconds(100);
constexpr auto kPlainInterval = std::chrono::seconds(1);

}  // namespace

std::string TerminalDisplay::Bar(std::int64_t position, std::int64_t max, int width) {
  // A max of zero or less shows an empty bar; a position outside the range is clamped, so 150 of
  // 100 shows a full bar.
  const double fraction =
      max > 0 ? std::clamp(static_cast<double>(position) / static_cast<double>(max), 0.0, 1.0)
              : 0.0;
  // The fraction is truncated: 0.999 at width 40 fills 39 cells and shows " 99%".
  const int filled = static_cast<int>(fraction * width);
  char percent[8];
  // "%3d%%" writes at most "100%" and its terminator, 5 bytes, which fits in 8.
  std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(fraction * 100));
  return "[" + std::string(filled, '#') + std::string(width - filled, ' ') + "] " + percent;
}

void TerminalDisplay::Status(const std::string& text) {
  const std::lock_guard lock(mutex_);
  // Goes back to the start of the block's first line and clears to the end of the screen, so the
  // status line takes the block's place.
  if (live_ && blockLines_ > 0) std::fprintf(out_, "\x1b[%dF\x1b[J", blockLines_);
  std::fprintf(out_, "status: %s\n", text.c_str());
  blockLines_ = 0;
  // The block is redrawn only once a total is known, so no empty bars appear before a transfer
  // starts.
  if (live_ && state_.totalMax > 0) DrawBlock();
  std::fflush(out_);
}

void TerminalDisplay::Progress(const ProgressState& state) {
  const std::lock_guard lock(mutex_);
  state_ = state;
  const auto now = std::chrono::steady_clock::now();
  // A throttled call still stores the state, so the next draw shows the newest values.
  if (now - lastDraw_ < (live_ ? kLiveInterval : kPlainInterval)) return;
  lastDraw_ = now;
  if (live_) {
    DrawBlock();
  } else if (!state.download.empty()) {
    const std::string line = state.download + (state.speed.empty() ? "" : "  " + state.speed);
    if (line == lastPlain_) return;
    lastPlain_ = line;
    std::fprintf(out_, "progress: %s\n", line.c_str());
  }
  std::fflush(out_);
}

void TerminalDisplay::ClearBlock() {
  const std::lock_guard lock(mutex_);
  if (live_ && blockLines_ > 0) std::fprintf(out_, "\x1b[%dF\x1b[J", blockLines_);
  blockLines_ = 0;
  std::fflush(out_);
}

void TerminalDisplay::DrawBlock() {
  // Called with mutex_ already held; on the first draw there is no old block to go back over.
  if (blockLines_ > 0) std::fprintf(out_, "\x1b[%dF", blockLines_);
  std::fprintf(out_, "\x1b[J  file  %s\n  total %s\n  %s  %s\n",
               Bar(state_.filePosition, state_.fileMax, 40).c_str(),
               Bar(state_.totalPosition, state_.totalMax, 40).c_str(), state_.download.c_str(),
               state_.speed.c_str());
  // The format above writes three lines, each ending in a newline.
  blockLines_ = 3;
}

}  // namespace cli
