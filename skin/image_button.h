#pragma once
// TImgBtn: a windowless button drawn from four pictures (up, over, down, disabled), any of which
// may be a frame strip that the button cuts into frames and plays in a loop on its timer.
//
// The button holds the behaviour; a window backend (ButtonHost) repaints its area, runs its timer
// and calls the mouse and timer handlers below. Used on the window's thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "skin/picture.h"

namespace skin {

enum class TImgBtnState { stDisabled = 0, stDown = 1, stOver = 2, stUp = 3 };

enum class MouseButton { kLeft, kRight, kMiddle };

class TImgBtn;

// What the window system does for a picture button.
class ButtonHost {
 public:
  virtual ~ButtonHost() = default;
  // The shown picture or the button's size changed: repaint its area.
  virtual void Invalidate(const TImgBtn& button) = 0;
  // Starts the button's timer, or restarts it with a new interval; every `interval` ms the host
  // calls button.OnTimer() on the window's thread.
  virtual void StartTimer(TImgBtn& button, std::uint32_t interval) = 0;
  virtual void StopTimer(TImgBtn& button) = 0;
};

class TImgBtn {
 public:
  // `name` is the component name that the size message shows. Without a host (a designer, a test of
  // the layout alone) the button runs no timer and repaints nothing.
  TImgBtn(std::u16string name, ButtonHost* host);
  ~TImgBtn();
  TImgBtn(const TImgBtn&) = delete;
  TImgBtn& operator=(const TImgBtn&) = delete;

  const std::u16string& Name() const { return name_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t value) { tag_ = value; }
  // Called on a release of the left button over the enabled button after a press on it.
  void SetOnClick(std::function<void()> handler) { onClick_ = std::move(handler); }

  bool Enabled() const { return enabled_; }
  // True shows the whole up picture and the up state, false the disabled ones.
  void SetEnabled(bool value);
  std::uint32_t FramesCount() const { return framesCount_; }
  // Restarts the animation at frame 0; a nonzero count makes the next tick cut every strip anew,
  // 0 counts as 1 and cuts nothing.
  void SetFramesCount(std::uint32_t count);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t milliseconds);

  // The four pictures. Assigning into them in place (as a layout does) changes no frame list; the
  // setters copy the picture and cut that state's frames at once, without changing what is shown.
  Picture& OverPict() { return Pictures(TImgBtnState::stOver).picture; }
  Picture& DownPict() { return Pictures(TImgBtnState::stDown).picture; }
  Picture& UpPict() { return Pictures(TImgBtnState::stUp).picture; }
  Picture& DisPict() { return Pictures(TImgBtnState::stDisabled).picture; }
  void SetOverPict(const Picture& picture);
  void SetDownPict(const Picture& picture);
  void SetUpPict(const Picture& picture);
  void SetDisPict(const Picture& picture);

  // The picture shown now. Assigning it repaints and, with AutoSize, takes its size.
  const Picture& Shown() const { return shown_; }
  void SetPicture(const Picture& picture);

  TImgBtnState State() const { return state_; }
  bool Pressed() const { return pressed_; }
  bool FramesReady() const { return framesReady_; }
  std::uint32_t FrameIndex() const { return frameIndex_; }
  // The frames cut for a state at its list's last rebuild; empty when it shows its whole picture.
  const std::vector<Picture>& Frames(TImgBtnState state) const {
    return states_[static_cast<std::size_t>(state)].frames;
  }

  // Input from the window system; positions are relative to the button.
  void MouseDown(MouseButton button, int x, int y);
  void MouseUp(MouseButton button, int x, int y);
  void OnMouseEnter();
  void OnMouseLeave();
  void OnTimer();

 private:
  struct StatePictures {
    Picture picture;
    std::vector<Picture> frames;
  };

  StatePictures& Pictures(TImgBtnState state) { return states_[static_cast<std::size_t>(state)]; }
  // Sets the state's picture and cuts its frames at once.
  void SetStatePicture(TImgBtnState state, const Picture& picture);
  void preprocess(const Picture& picture, std::vector<Picture>& frames);
  // Shows frame `frameIndex_` of the state's list, or its whole picture when the list is empty.
  void ShowStateFrame(TImgBtnState state);

  std::u16string name_;
  ButtonHost* host_;
  std::function<void()> onClick_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 105;
  int height_ = 105;
  bool autoSize_ = false;
  bool visible_ = true;
  std::int32_t tag_ = 0;
  bool enabled_ = true;
  std::uint32_t framesCount_ = 1;
  std::uint32_t interval_ = 1000;
  // Indexed by TImgBtnState: disabled, down, over, up.
  std::array<StatePictures, 4> states_;
  Picture shown_;
  TImgBtnState state_ = TImgBtnState::stUp;
  bool pressed_ = false;
  // A left press on the enabled button arms the click; any left release disarms it.
  bool clickArmed_ = false;
  bool framesReady_ = false;
  std::uint32_t frameIndex_ = 0;
};

}  // namespace skin
