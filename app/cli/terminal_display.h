#pragma once
// What launcher-cli shows: every status text as a line "status: TEXT" on standard output, and the
// transfer's progress: on a terminal a live block (file bar, total bar, download text, speed) under
// the status lines, redrawn in place; otherwise a plain "progress: ..." line at most once a second.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace cli {

struct ProgressState {
  std::int64_t filePosition = 0, fileMax = 0, totalPosition = 0, totalMax = 0;
  std::string download, speed;
};

class TerminalDisplay {
 public:
  TerminalDisplay(std::FILE* out, bool live) : out_(out), live_(live) {}

  void Status(const std::string& text);
  // Called after every change of the progress; draws when it is time to.
  void Progress(const ProgressState& state);
  // Removes the live block (before a message box line, and at the end).
  void ClearBlock();

  // A bar of `width` cells for position of max, with the percentage: "[#####     ]  50%".
  static std::string Bar(std::int64_t position, std::int64_t max, int width);

 private:
  void DrawBlock();

  std::FILE* out_;
  const bool live_;
  std::mutex mutex_;
  ProgressState state_;
  int blockLines_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
  std::string lastPlain_;
};

}  // namespace cli
