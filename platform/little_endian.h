#pragma once
// Little-endian integers inside byte buffers: the resource archive, ELF headers and string blocks
// store them so whatever the order of the machine that reads them.
#include <cassert>
#include <concepts>
#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// The integer stored at `offset`; the caller has checked that it lies inside `bytes`.
template <std::unsigned_integral T>
T LoadLittleEndian(std::span<const std::byte> bytes, std::size_t offset) {
  assert(offset <= bytes.size() && sizeof(T) <= bytes.size() - offset);
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = static_cast<T>(value | (std::to_integer<T>(bytes[offset + i]) << (8 * i)));
  }
  return value;
}

// Writes `value` at `offset`; the caller has checked that it lies inside `bytes`.
template <std::unsigned_integral T>
void StoreLittleEndian(std::span<std::byte> bytes, std::size_t offset, T value) {
  assert(offset <= bytes.size() && sizeof(T) <= bytes.size() - offset);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFFu);
  }
}

template <std::unsigned_integral T>
void AppendLittleEndian(std::vector<std::byte>& bytes, T value) {
  bytes.resize(bytes.size() + sizeof(T));
  StoreLittleEndian(std::span(bytes), bytes.size() - sizeof(T), value);
}

}  // namespace platform
