#pragma once
// The update run's UTF-8 conversions, with the length limits of their program-wide buffers.
//
// Each converts into one program-wide buffer (8,192 UTF-16 code units for FromUtf8, 4,096 bytes for
// ToUtf8, both counting a terminating zero) and returns a copy of it. A text that reaches the
// buffer's limit (8,191 code units; 4,095 bytes) is shown in a "Too long: " warning box and cut to
// fit. Only the update run's thread calls them.
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kFromUtf8BufferUnits = 8192;
inline constexpr std::size_t kToUtf8BufferBytes = 4096;

std::u16string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);

}  // namespace engine
