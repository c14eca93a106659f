// Integer arithmetic with the results of 32-bit machine words.
//
// The game's maths was defined on 32-bit registers: sums and products that
// leave the 32-bit range keep their low 32 bits. Every peer of a lockstep game
// must compute the same bits, so these helpers give exactly that wrap without
// signed-overflow undefined behaviour. Shifts of negative values are
// arithmetic (C++20 defines both the shift and the unsigned-to-signed
// conversion).
#pragma once

#include <cstdint>

namespace pel {

inline int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Neg32(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// Low 32 bits of a 32 x 32-bit product.
inline int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Low 32 bits of a 64-bit value.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint64_t>(v)); }
// (a x b) >> shift with the product in 64 bits, truncated to 32 bits.
inline int32_t MulShift64(int32_t a, int32_t b, int shift) {
  return Low32((static_cast<int64_t>(a) * b) >> shift);
}

}  // namespace pel
