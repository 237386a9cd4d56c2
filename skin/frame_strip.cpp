/*
 * Converts between an animated button's frames and their stacked strip. CutFrameStrip keeps the
 * first band as frame 0, then rebuilds each later frame by XOR-ing the next band's colour bytes
 * into a running copy. MakeFrameStrip does the reverse: it stores each frame after the first as
 * the XOR of its colours with the previous frame, and writes alpha 255.
 */
#include "skin/frame_strip.h"

#include <cassert>

namespace skin {
namespace {

// XORs the colour bytes of `source` into `target`, which hold pixels of `channels` bytes.
void XorColour(std::span<std::uint8_t> target, std::span<const std::uint8_t> source, int channels) {
  assert(target.size() == source.size());
  for (std::size_t pixel = 0; pixel < target.size(); pixel += channels) {
    // Only the first three bytes of each pixel are XOR-ed, so every frame keeps the first frame's
    // alpha.
    for (std::size_t k = 0; k < 3; ++k) target[pixel + k] ^= source[pixel + k];
  }
}

}  // namespace

std::vector<PngImage> CutFrameStrip(const PngImage& strip, int width, int height,
                                    std::uint32_t count) {
  assert(count >= 1 && strip.Width() == width && strip.Height() == std::int64_t{height} * count);
  std::vector<PngImage> frames;
  frames.reserve(count);
  PngImage frame = strip;
  frame.Resize(width, height);
  frames.push_back(frame);
  for (std::uint32_t i = 1; i < count; ++i) {
    for (int row = 0; row < height; ++row) {
      XorColour(frame.Row(row), strip.Row(static_cast<int>(i) * height + row), frame.Channels());
    }
    // Each push stores a copy, so later XORs leave stored frames unchanged. With three bands,
    // frame 2's colours are band 0 ^ band 1 ^ band 2.
    frames.push_back(frame);
  }
  return frames;
}

PngImage MakeFrameStrip(const std::vector<PngImage>& frames) {
  assert(!frames.empty());
  const int width = frames[0].Width();
  const int height = frames[0].Height();
  PngImage strip = frames[0];
  strip.Resize(width, height * static_cast<int>(frames.size()));
  for (std::size_t i = 1; i < frames.size(); ++i) {
    assert(frames[i].Width() == width && frames[i].Height() == height &&
           frames[i].Channels() == strip.Channels());
    for (int row = 0; row < height; ++row) {
      for (int x = 0; x < width; ++x) {
        const Rgba now = frames[i].Pixel(x, row);
        // Each frame is XOR-ed with the caller's previous frame, which is exactly what the
        // cutter's running copy rebuilds.
        const Rgba before = frames[i - 1].Pixel(x, row);
        strip.SetPixel(x, static_cast<int>(i) * height + row,
                       {static_cast<std::uint8_t>(now.red ^ before.red),
                        static_cast<std::uint8_t>(now.green ^ before.green),
                        static_cast<std::uint8_t>(now.blue ^ before.blue), 255});
      }
    }
  }
  return strip;
}

}  // namespace skin
