#pragma once
// Byte buffers for pixels that are written in full before they are read: growing one leaves the new
// bytes as the allocation gives them instead of zeroing them first. A window-sized buffer is
// otherwise touched twice before its first paint, once by the zeroing and once by the drawing.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace skin {

// std::allocator whose construct() with no value default-initialises: for bytes, nothing is
// written. A value given (resize(n, 0), a copy) is written as usual.
template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <typename U>
  explicit DefaultInitAllocator(const DefaultInitAllocator<U>& /*other*/) noexcept {}

  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>>;

}  // namespace skin
