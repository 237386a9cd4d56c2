#pragma once
// Internal invariants that ordinary input cannot break. A failed one is shown and stops the
// program: it may sit inside a library callback, where no exception may pass.

namespace platform {

// Shows "Assertion failure: CONDITION (UNIT)" and aborts.
[[noreturn]] void FailInvariant(const char16_t* unit, const char* condition);

}  // namespace platform

// Checks `condition`, naming its text and the source unit when it fails.
#define LAUNCHER_CHECK(unit, condition) \
  ((condition) ? void(0) : ::platform::FailInvariant(unit, #condition))
