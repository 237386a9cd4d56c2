#pragma once
// A form: one top-level window of the window system and its windowless components in layout order.
// It paints them into one 24-bit surface (white, then each visible component in order) that the
// backend copies to the screen, and routes mouse and timer events to its picture buttons. Window
// thread only, except where a component says otherwise.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "skin/png_image.h"
#include "skin/surface.h"
#include "ui/form_layout.h"
#include "ui/frame_pacer.h"
#include "ui/guarded_events.h"
#include "ui/image_control.h"
#include "ui/label_control.h"
#include "ui/picture_button.h"
#include "ui/progress_bar_control.h"
#include "ui/window_system.h"

namespace ui {

// Reads the picture that a layout names (a resource name); throws platform::Exception when the
// picture is missing or unreadable.
using PictureSource = std::function<skin::PngImage(std::u16string_view name)>;

// The pictures of the running program's RCDATA resources.
skin::PngImage ResourcePicture(std::u16string_view name);

// A source that asks `source` once per name and gives copies of what it decoded after that. It
// keeps every picture it gave for as long as it (or a copy of it) lives.
PictureSource DecodingOnce(PictureSource source);

class Form : public WindowEvents {
 public:
  // Creates the form's window (not yet shown) with the layout's client size. The system delivers
  // the window's events to the handlers below through a guard: an exception that leaves one is
  // shown in the standard exception box with the caption as title, and the program goes on.
  Form(WindowSystem& system, const FormLayout& layout, std::u16string caption, bool ownedByMain);
  ~Form() override;

  WindowSystem& System() const { return system_; }
  WindowId Window() const { return window_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Creates the layout's components in order, with their pictures.
  void CreateComponents(const FormLayout& layout, const PictureSource& pictures);
  // Frees every component, from the last to the first.
  void FreeComponents();
  const std::vector<std::unique_ptr<Control>>& Components() const { return components_; }

  // The component of that name and class; throws platform::Exception when there is none.
  TLabel& Label(std::u16string_view name) const;
  ProgressBarControl& Bar(std::u16string_view name) const;
  PictureButton& Button(std::u16string_view name) const;
  TImage& Image(std::u16string_view name) const;
  Control& Component(std::u16string_view name) const;

  // Asks for the area to be painted again, at most once per frame (FramePacer).
  void Invalidate(const skin::Rect& area);
  void InvalidateAll() { Invalidate({0, 0, width_, height_}); }
  // The last composed paint of the whole client area; empty before the first paint.
  const skin::Surface& Surface() const { return surface_; }

  // WindowEvents: painting, mouse and timers go to the components; the rest does nothing here.
  HitResult OnHitTest(Point screen) override;
  void OnMoved() override {}
  void OnMouseMove(Point client) override;
  void OnMouseDown(MouseButton button, Point client) override;
  void OnMouseUp(MouseButton button, Point client) override;
  void OnMouseLeave() override;
  void OnTimer(TimerId timer) override;
  void OnPaint(const skin::Rect& dirty) override;
  void OnCloseRequest() override {}

 private:
  template <typename T>
  T& Find(std::u16string_view name, ComponentClass kind) const;
  void Compose(const skin::Rect& area);
  void ComposeInto(skin::Surface& target, const skin::Rect& area);
  void Watch(Control& control);
  // The enabled, visible button under the point, or null.
  PictureButton* ButtonAt(Point client) const;
  void SetHover(PictureButton* button);

  WindowSystem& system_;
  GuardedEvents guard_;  // what the window system calls: this form's handlers, guarded
  WindowId window_;
  int width_;
  int height_;
  FramePacer pacer_;
  std::vector<std::unique_ptr<Control>> components_;
  std::vector<skin::Rect> painted_;  // each component's bounds at its last change
  skin::Surface surface_;
  skin::Surface scratch_;
  PictureButton* hover_ = nullptr;
  PictureButton* captured_ = nullptr;
};

}  // namespace ui
