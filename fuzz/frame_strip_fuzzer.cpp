// Feeds a frame count and arbitrary PNG bytes to a picture button, as the pack would hand a strip
// to StartBtn: whatever the format, size or damage of the picture, the button cuts frames, reports
// a size mismatch or ignores it, and never reads or writes past a row.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/discarding_message_boxes.h"
#include "platform/exception.h"
#include "skin/image_button.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::DiscardingMessageBoxes boxes;
  if (size < 2) return 0;
  // First byte: the frame count; second: the button height as a divisor of the strip's.
  const std::uint32_t frames = data[0] % 64 + 1;
  const bool matching = data[1] % 2 == 0;
  skin::PngImage strip;
  try {
    strip.LoadFromStream(std::as_bytes(std::span(data + 2, size - 2)));
  } catch (const platform::Exception&) {
    return 0;
  }
  const int height = matching ? strip.Height() / static_cast<int>(frames) : data[1] % 50;
  skin::TImgBtn button(u"StartBtn", nullptr);
  button.SetBounds(0, 0, strip.Width(), height);
  button.SetFramesCount(frames);
  button.SetUpPict(skin::Picture(strip));
  for (std::uint32_t tick = 0; tick <= frames; ++tick) button.OnTimer();
  return 0;
}
