// Handle values of the window layer.
//
// Windows, device contexts and palettes are numbered from one counter that
// never repeats, so a handle that outlived its object is recognised as stale
// and refused instead of reaching freed memory. The numbers stay far below
// 2^31, so a handle turned into a signed word is positive (callers tell a
// window from a negated device context by the sign).
#pragma once

#include <atomic>
#include <cstdint>

namespace plat {

inline uintptr_t NewHandleValue() {
  static std::atomic<uintptr_t> next{0x100};
  return next.fetch_add(4);
}

template <typename Handle>
Handle ToHandle(uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

template <typename Handle>
uintptr_t HandleValue(Handle handle) {
  return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace plat
