/*
 * Builds a form's components from its layout and pictures, records where each was last painted,
 * composes dirty areas into the form's surface and sends mouse and timer events to its picture
 * buttons. Each control reports a change through the callback Watch gives it, which invalidates
 * its old and new bounds. FramePacer turns invalidations into paints, and OnPaint composes and
 * presents the area it returns. components_ and painted_ are indexed together, so they are filled
 * and cleared together.
 */
#include "ui/form.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/exception.h"
#include "platform/resources.h"

namespace ui {
namespace {

// The form's own timer; the picture buttons' timers are numbered from 1.
constexpr TimerId kFrameTimer = 0;

// Half-open: the right and bottom edges are outside.
bool Inside(const skin::Rect& rect, Point point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

skin::MouseButton SkinButton(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return skin::MouseButton::kLeft;
    case MouseButton::kRight:
      return skin::MouseButton::kRight;
    case MouseButton::kMiddle:
      break;
  }
  return skin::MouseButton::kMiddle;
}

skin::Picture PictureOrNone(const PictureSource& pictures, const std::u16string& name) {
  // An empty name means no picture, and the source is not asked.
  return name.empty() ? skin::Picture() : skin::Picture(pictures(name));
}

std::unique_ptr<Control> MakeBar(const ComponentLayout& layout, const PictureSource& pictures) {
  auto bar = std::make_unique<ProgressBarControl>(layout);
  // The layout fills the pictures in place, as they were designed (no flattening or resizing).
  if (!layout.background.empty()) bar->Bar().Background() = pictures(layout.background);
  if (!layout.bar.empty()) bar->Bar().Bar() = pictures(layout.bar);
  if (!layout.peak.empty()) bar->Bar().Peak() = pictures(layout.peak);
  bar->Bar().Paint();
  return bar;
}

void FillButton(PictureButton& control, const ComponentLayout& layout,
                const PictureSource& pictures) {
  skin::TImgBtn& button = control.Button();
  button.OverPict() = PictureOrNone(pictures, layout.over);
  button.DownPict() = PictureOrNone(pictures, layout.down);
  button.UpPict() = PictureOrNone(pictures, layout.up);
  button.DisPict() = PictureOrNone(pictures, layout.disabled);
  // SetPicture is called only when a picture is named; the four state pictures are set either way,
  // possibly to no picture.
  if (!layout.picture.empty()) button.SetPicture(PictureOrNone(pictures, layout.picture));
  // Only a false enabled changes the button; otherwise it keeps the state it was made with.
  if (!layout.enabled) button.SetEnabled(false);
}

}  // namespace

skin::PngImage ResourcePicture(std::u16string_view name) {
  const auto bytes = platform::FindResourceData(platform::ResourceType::kRcData, name);
  if (!bytes) throw platform::Exception(u"No picture resource " + std::u16string(name));
  skin::PngImage picture;
  picture.LoadFromStream(*bytes);
  return picture;
}

PictureSource DecodingOnce(PictureSource source) {
  // Shared by every copy of the returned source, so copies share one cache; std::less<> lets find
  // take a string_view without building a string.
  auto decoded = std::make_shared<std::map<std::u16string, skin::PngImage, std::less<>>>();
  return [source = std::move(source), decoded](std::u16string_view name) {
    auto found = decoded->find(name);
    // If source throws, nothing is stored, and the next call for that name asks again.
    if (found == decoded->end()) found = decoded->emplace(name, source(name)).first;
    return found->second;
  };
}

// Members start in declaration order: guard_ before window_, because window creation is given
// guard_, and pacer_ after window_, which it takes.
Form::Form(WindowSystem& system, const FormLayout& layout, std::u16string caption, bool ownedByMain)
    : system_(system),
      guard_(*this, caption),
      window_(system.CreateLayerWindow(
          {layout.width, layout.height, std::move(caption), ownedByMain}, guard_)),
      width_(layout.width),
      height_(layout.height),
      pacer_(system, window_, kFrameTimer) {}

Form::~Form() {
  // Components go first, while the window and the pacer they may use still exist; the pacer is
  // stopped before its window is destroyed.
  FreeComponents();
  pacer_.Stop();
  // No event may reach this form once it is gone (a message box's loop still dispatches).
  system_.DestroyLayerWindow(window_);
}

void Form::CreateComponents(const FormLayout& layout, const PictureSource& pictures) {
  for (const ComponentLayout& component : layout.components) {
    std::unique_ptr<Control> control;
    switch (component.kind) {
      case ComponentClass::kImage:
        control = std::make_unique<TImage>(component);
        break;
      case ComponentClass::kLabel:
        control = std::make_unique<TLabel>(component);
        break;
      case ComponentClass::kBar:
        control = MakeBar(component, pictures);
        break;
      case ComponentClass::kButton: {
        // The number of components before it plus 1, so it is unique per button and never
        // kFrameTimer's 0; e.g. a button fourth in the layout gets timer 4.
        const auto timer = static_cast<TimerId>(components_.size() + 1);
        auto button = std::make_unique<PictureButton>(component, system_, window_, timer);
        FillButton(*button, component, pictures);
        control = std::move(button);
        break;
      }
      case ComponentClass::kPanel:
        control = std::make_unique<TPanel>(component);
        break;
    }
    // painted_ and components_ grow together, so index i of one matches index i of the other;
    // Watch must come right after the push, since it takes the last index.
    painted_.push_back(control->Bounds());
    components_.push_back(std::move(control));
    Watch(*components_.back());
  }
  InvalidateAll();
}

void Form::Watch(Control& control) {
  // The index, not the pointer, is captured; it stays valid because components are only removed
  // all at once by FreeComponents, which detaches each callback first.
  const std::size_t index = components_.size() - 1;
  control.SetOnChanged([this, index] {
    const skin::Rect now = components_[index]->Bounds();
    // The union covers both the old and the new bounds, so a control that moved or shrank also
    // repaints where it was: bounds {0,0,10,10} moving to {5,0,15,10} repaint {0,0,15,10}.
    Invalidate(painted_[index].Union(now));
    painted_[index] = now;
  });
}

void Form::FreeComponents() {
  hover_ = nullptr;
  captured_ = nullptr;
  while (!components_.empty()) {
    // Detached before the control is destroyed, so it cannot call back into the form while going.
    components_.back()->SetOnChanged(nullptr);
    components_.pop_back();
  }
  painted_.clear();
}

template <typename T>
T& Form::Find(std::u16string_view name, ComponentClass kind) const {
  for (const auto& control : components_) {
    // Returns the first match of both name and class; the cast relies on each class being made as
    // the type Find is asked for, as CreateComponents does.
    if (control->Name() == name && control->Kind() == kind) return static_cast<T&>(*control);
  }
  throw platform::Exception(u"No component " + std::u16string(name));
}

TLabel& Form::Label(std::u16string_view name) const {
  return Find<TLabel>(name, ComponentClass::kLabel);
}
ProgressBarControl& Form::Bar(std::u16string_view name) const {
  return Find<ProgressBarControl>(name, ComponentClass::kBar);
}
PictureButton& Form::Button(std::u16string_view name) const {
  return Find<PictureButton>(name, ComponentClass::kButton);
}
TImage& Form::Image(std::u16string_view name) const {
  return Find<TImage>(name, ComponentClass::kImage);
}
Control& Form::Component(std::u16string_view name) const {
  for (const auto& control : components_) {
    if (control->Name() == name) return *control;
  }
  throw platform::Exception(u"No component " + std::u16string(name));
}

void Form::Invalidate(const skin::Rect& area) {
  const skin::Rect clipped = area.Intersect({0, 0, width_, height_});
  if (!clipped.Empty()) pacer_.Changed(clipped);
}

// Composes into `target`, which holds `area` of the form.
void Form::ComposeInto(skin::Surface& target, const skin::Rect& area) {
  for (int y = 0; y < target.Height(); ++y) {
    std::ranges::fill(target.Row(y), std::uint8_t{255});  // the form's colour: white
  }
  for (const auto& control : components_) {
    // Drawn in layout order, so later components cover earlier ones; a hidden one, or one outside
    // the area, is not drawn.
    if (control->Visible() && !control->Bounds().Intersect(area).Empty()) {
      control->Draw(target, area, system_.Text());
    }
  }
}

void Form::Compose(const skin::Rect& area) {
  // A paint of the whole form (the first one) composes in place, with no scratch of its size, and
  // every pixel written: the surface's fresh memory needs no clearing first. The surface is made at
  // the first paint: a layer that shows a skin picture never paints and keeps none.
  if (area == skin::Rect{0, 0, width_, height_}) {
    surface_.ResizeForOverwrite(width_, height_);
    ComposeInto(surface_, area);
    return;
  }
  surface_.Resize(width_, height_);
  // Frames of an update mostly have the same area: the scratch keeps its memory between them.
  scratch_.ResizeForOverwrite(static_cast<int>(area.Width()), static_cast<int>(area.Height()));
  ComposeInto(scratch_, area);
  CopySurface(scratch_, surface_, area);
}

void Form::OnPaint(const skin::Rect& dirty) {
  // The pacer gives the area to paint, which is clipped to the client size before composing.
  const skin::Rect area = pacer_.BeginPaint(dirty).Intersect({0, 0, width_, height_});
  if (area.Empty()) return;
  Compose(area);
  system_.Present(window_, surface_, area);
}

HitResult Form::OnHitTest(Point /*screen*/) {
  return HitResult::kDefault;
}

PictureButton* Form::ButtonAt(Point client) const {
  // Searched from the last component, so the button drawn on top wins where buttons overlap.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
    if ((*it)->Kind() != ComponentClass::kButton || !(*it)->Visible()) continue;
    auto& button = static_cast<PictureButton&>(**it);
    if (button.Button().Enabled() && Inside(button.Bounds(), client)) return &button;
  }
  return nullptr;
}

void Form::SetHover(PictureButton* button) {
  if (button == hover_) return;
  if (hover_) hover_->Button().OnMouseLeave();
  hover_ = button;
  if (hover_) hover_->Button().OnMouseEnter();
}

void Form::OnMouseMove(Point client) {
  SetHover(ButtonAt(client));
}

void Form::OnMouseDown(MouseButton button, Point client) {
  PictureButton* target = ButtonAt(client);
  if (!target) return;
  // The later mouse-up goes to this button even if the pointer has left it.
  captured_ = target;
  const skin::Rect bounds = target->Bounds();
  target->Button().MouseDown(SkinButton(button), client.x - static_cast<int>(bounds.left),
                             client.y - static_cast<int>(bounds.top));
}

void Form::OnMouseUp(MouseButton button, Point client) {
  PictureButton* target = captured_ ? captured_ : ButtonAt(client);
  // Cleared before MouseUp, since nothing of the form may be touched after the handler.
  captured_ = nullptr;
  if (!target) return;
  const skin::Rect bounds = target->Bounds();
  // The click handler may end the form's life: nothing of the form is touched after it.
  target->Button().MouseUp(SkinButton(button), client.x - static_cast<int>(bounds.left),
                           client.y - static_cast<int>(bounds.top));
}

void Form::OnMouseLeave() {
  SetHover(nullptr);
}

void Form::OnTimer(TimerId timer) {
  // Ids that match neither the pacer nor any button are ignored.
  if (timer == pacer_.Timer()) {
    pacer_.OnTimer();
    return;
  }
  for (const auto& control : components_) {
    if (control->Kind() != ComponentClass::kButton) continue;
    auto& button = static_cast<PictureButton&>(*control);
    if (button.Timer() == timer) {
      button.Button().OnTimer();
      return;
    }
  }
}

}  // namespace ui
