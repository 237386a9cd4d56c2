#pragma once
// The program's icon as a Windows icon file (.ico) holds it: one picture per size, each a PNG file
// or a 32-bit bitmap. Windows reads it from the icon resource itself; elsewhere the same file is a
// resource of its own, for the window's icon and the desktop shortcut.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct IconEntry {
  int width = 0;
  int height = 0;
  bool png = false;  // a PNG file; else a bitmap (BITMAPINFOHEADER, pixels, mask)
  std::span<const std::byte> bytes;
};

// The pictures of an icon file whose bytes lie inside it; nothing for bytes that are not one.
std::vector<IconEntry> IconEntries(std::span<const std::byte> file);

// The pixels of a 32-bit bitmap entry (width x height), row by row from the top, as 0xAARRGGBB;
// nothing for a PNG entry, another kind of bitmap or one whose bytes are too few.
std::optional<std::vector<std::uint32_t>> BitmapPixels(const IconEntry& entry);

// The largest PNG picture of the entries, if any.
std::optional<IconEntry> LargestPng(const std::vector<IconEntry>& entries);

// The icon file among the running program's resources (RCDATA "PROGRAM_ICON"), if it has one.
std::optional<std::span<const std::byte>> ProgramIconFile();

}  // namespace platform
