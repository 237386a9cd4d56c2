/*
 * Each setter overwrites its stored value and raises its flag, so several calls before one Apply
 * leave only the last value. Apply pushes only the flagged values to their controls and lowers
 * each flag as it goes, so an unchanged control is never touched. Values and flags have no lock of
 * their own. The setters and Apply must be kept apart by the caller, as RunView::Post does by
 * waiting for the UI thread.
 */
#include "engine/pending_ui.h"

#include <utility>

namespace engine {

PendingUi& PendingUi::SetFilePosition(std::int64_t value) {
  filePosition_ = value;
  filePositionChanged_ = true;
  return *this;
}

PendingUi& PendingUi::SetFileMax(std::int64_t value) {
  fileMax_ = value;
  fileMaxChanged_ = true;
  return *this;
}

PendingUi& PendingUi::SetTotalPosition(std::int64_t value) {
  totalPosition_ = value;
  totalPositionChanged_ = true;
  return *this;
}

PendingUi& PendingUi::SetTotalMax(std::int64_t value) {
  totalMax_ = value;
  totalMaxChanged_ = true;
  return *this;
}

PendingUi& PendingUi::SetStatusText(std::u16string text) {
  statusText_ = std::move(text);
  statusTextChanged_ = true;
  return *this;
}

PendingUi& PendingUi::SetDownloadText(std::u16string text) {
  downloadText_ = std::move(text);
  downloadTextChanged_ = true;
  return *this;
}

PendingUi& PendingUi::SetSpeedText(std::u16string text) {
  speedText_ = std::move(text);
  speedTextChanged_ = true;
  return *this;
}

void PendingUi::Apply(const PendingTargets& targets) {
  // std::exchange returns the flag and lowers it in one step, so each mark reaches its control
  // once.
  if (std::exchange(filePositionChanged_, false)) targets.fileBar->SetPosition(filePosition_);
  if (std::exchange(fileMaxChanged_, false)) targets.fileBar->SetMax(fileMax_);
  if (std::exchange(totalPositionChanged_, false)) {
    targets.totalBar->SetPosition(totalPosition_);
    if (targets.taskbar) {
      // The bar is read back rather than totalPosition_, so the taskbar shows whatever the bar
      // made of the value.
      targets.taskbar->SetProgressValue(targets.totalBar->Position(), targets.totalBar->Max());
    }
  }
  if (std::exchange(totalMaxChanged_, false)) targets.totalBar->SetMax(totalMax_);
  if (std::exchange(statusTextChanged_, false)) targets.statusLabel->SetCaption(statusText_);
  if (std::exchange(downloadTextChanged_, false)) targets.downloadLabel->SetCaption(downloadText_);
  if (std::exchange(speedTextChanged_, false)) targets.speedLabel->SetCaption(speedText_);
}

}  // namespace engine
