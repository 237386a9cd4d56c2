#pragma once
// Little-endian fields of a PE file. Callers check that the field lies inside the bytes first.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tools::brand::pe {

inline std::uint64_t ReadLittle(std::span<const std::byte> bytes, std::size_t at,
                                std::size_t size) {
  assert(at <= bytes.size() && size <= bytes.size() - at);
  std::uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = (value << 8) | std::to_integer<std::uint64_t>(bytes[at + i]);
  return value;
}

inline std::uint16_t Read16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(ReadLittle(bytes, at, 2));
}

inline std::uint32_t Read32(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadLittle(bytes, at, 4));
}

inline void WriteLittle(std::span<std::byte> bytes, std::size_t at, std::uint64_t value,
                        std::size_t size) {
  assert(at <= bytes.size() && size <= bytes.size() - at);
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<std::byte>(value >> (8 * i));
}

inline void Write16(std::span<std::byte> bytes, std::size_t at, std::uint16_t value) {
  WriteLittle(bytes, at, value, 2);
}

inline void Write32(std::span<std::byte> bytes, std::size_t at, std::uint32_t value) {
  WriteLittle(bytes, at, value, 4);
}

// `value` rounded up to a multiple of `alignment`, a power of two.
inline std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
  assert(alignment != 0 && (alignment & (alignment - 1)) == 0);
  return (value + alignment - 1) & ~(alignment - 1);
}

// "0x" and the value in hexadecimal, for messages.
inline std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + digits;
}

}  // namespace tools::brand::pe
