#include "skin/image_button.h"

#include "platform/message_box.h"
#include "platform/text.h"
#include "skin/frame_strip.h"

namespace skin {
namespace {

std::u16string SizeCaption(int width, int height, int expectedWidth, std::int64_t expectedHeight) {
  using platform::DecimalText;
  return DecimalText(width) + u"x" + DecimalText(height) + u"; " + DecimalText(expectedWidth) +
         u"x" + DecimalText(expectedHeight);
}

}  // namespace

TImgBtn::TImgBtn(std::u16string name, ButtonHost* host) : name_(std::move(name)), host_(host) {
  if (host_) host_->StartTimer(*this, interval_);
}

TImgBtn::~TImgBtn() {
  if (host_) host_->StopTimer(*this);
}

void TImgBtn::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (host_) host_->Invalidate(*this);
}

void TImgBtn::SetEnabled(bool value) {
  SetPicture(value ? UpPict() : DisPict());
  state_ = value ? TImgBtnState::stUp : TImgBtnState::stDisabled;
  if (host_) host_->Invalidate(*this);
  enabled_ = value;
}

void TImgBtn::SetFramesCount(std::uint32_t count) {
  frameIndex_ = 0;
  if (count == 0) {
    framesCount_ = 1;
    return;
  }
  framesCount_ = count;
  framesReady_ = false;
}

void TImgBtn::SetInterval(std::uint32_t milliseconds) {
  interval_ = milliseconds;
  if (host_) host_->StartTimer(*this, interval_);
}

void TImgBtn::SetOverPict(const Picture& picture) {
  SetStatePicture(TImgBtnState::stOver, picture);
}

void TImgBtn::SetDownPict(const Picture& picture) {
  SetStatePicture(TImgBtnState::stDown, picture);
}

void TImgBtn::SetUpPict(const Picture& picture) {
  SetStatePicture(TImgBtnState::stUp, picture);
}

void TImgBtn::SetDisPict(const Picture& picture) {
  SetStatePicture(TImgBtnState::stDisabled, picture);
}

void TImgBtn::SetStatePicture(TImgBtnState state, const Picture& picture) {
  StatePictures& pictures = Pictures(state);
  pictures.picture = picture;
  preprocess(pictures.picture, pictures.frames);
}

void TImgBtn::SetPicture(const Picture& picture) {
  shown_ = picture;
  // As the picture control does, AutoSize follows only a picture that has a size.
  if (autoSize_ && !picture.Empty()) {
    width_ = picture.Width();
    height_ = picture.Height();
  }
  if (host_) host_->Invalidate(*this);
}

void TImgBtn::preprocess(const Picture& picture, std::vector<Picture>& frames) {
  frames.clear();
  if (picture.Width() == width_ && picture.Height() == height_) return;
  const PngImage* png = picture.Png();
  if (!png) return;  // empty, or a graphic of another kind: no frames and no message
  const std::int64_t stripHeight = std::int64_t{framesCount_} * height_;
  if (png->Width() != width_ || png->Height() != stripHeight) {
    platform::ShowMessageBox(u"Wymiarowo\u015Bci si\u0119 nie zgadzaj\u0105 w \"" + name_ + u"\".",
                             SizeCaption(png->Width(), png->Height(), width_, stripHeight),
                             platform::MessageIcon::kNone);
    return;
  }
  for (PngImage& frame : CutFrameStrip(*png, width_, height_, framesCount_)) {
    frames.emplace_back(std::move(frame));
  }
}

void TImgBtn::ShowStateFrame(TImgBtnState state) {
  const StatePictures& pictures = Pictures(state);
  // A list cut with an older FramesCount can be shorter than frameIndex_ while ticks arrive during
  // a rebuild's size message; that state then shows its whole picture, as an empty list does.
  if (frameIndex_ >= pictures.frames.size()) {
    SetPicture(pictures.picture);
    return;
  }
  SetPicture(pictures.frames[frameIndex_]);
}

void TImgBtn::MouseDown(MouseButton button, int /*x*/, int /*y*/) {
  if (button != MouseButton::kLeft || !enabled_) return;
  ShowStateFrame(TImgBtnState::stDown);
  state_ = TImgBtnState::stDown;
  pressed_ = true;
  clickArmed_ = true;
}

void TImgBtn::MouseUp(MouseButton button, int x, int y) {
  const bool left = button == MouseButton::kLeft;
  if (left && enabled_) {
    ShowStateFrame(TImgBtnState::stUp);
    state_ = TImgBtnState::stUp;
  }
  pressed_ = false;
  // A button disabled while it was held (the update run may do that) does not click on release.
  const bool click =
      left && clickArmed_ && enabled_ && x >= 0 && x < width_ && y >= 0 && y < height_;
  if (left) clickArmed_ = false;
  if (click && onClick_) onClick_();
}

void TImgBtn::OnMouseEnter() {
  if (!enabled_ || pressed_) return;
  ShowStateFrame(TImgBtnState::stOver);
  state_ = TImgBtnState::stOver;
}

void TImgBtn::OnMouseLeave() {
  if (!enabled_ || pressed_) return;
  ShowStateFrame(TImgBtnState::stUp);
  state_ = TImgBtnState::stUp;
}

void TImgBtn::OnTimer() {
  if (!framesReady_) {
    // Set first: ticks that arrive while a size message is open must not start a second rebuild.
    framesReady_ = true;
    for (const TImgBtnState state : {TImgBtnState::stOver, TImgBtnState::stDown, TImgBtnState::stUp,
                                     TImgBtnState::stDisabled}) {
      StatePictures& pictures = Pictures(state);
      preprocess(pictures.picture, pictures.frames);
    }
  }
  ShowStateFrame(state_);
  frameIndex_ = (frameIndex_ + 1) % framesCount_;
}

}  // namespace skin
