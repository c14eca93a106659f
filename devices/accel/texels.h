// The hardware device's texture formats and texels: which of the formats a
// driver offers the device takes, and a 0xAARRGGBB texel in a format.
#pragma once

#include <cstdint>
#include <vector>

#include "devices/devices.h"

namespace accel {

// A format the driver offers: its depth and alpha bits.
struct FormatCandidate {
  uint32_t depth;
  uint32_t alphaBits;
};

inline uint32_t DepthDistance(const FormatCandidate& c) { return c.depth > 16 ? c.depth - 16 : 16 - c.depth; }

// The alpha format: the depth nearest to 16 bits and, among those, the most
// alpha bits below 5 (later candidates win ties); -1 without one.
inline int ChooseAlphaFormat(const std::vector<FormatCandidate>& candidates) {
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
    const FormatCandidate& c = candidates[size_t(i)];
    if (c.alphaBits == 0 || c.alphaBits >= 5) continue;
    if (chosen < 0) {
      chosen = i;
      continue;
    }
    const FormatCandidate& best = candidates[size_t(chosen)];
    if (DepthDistance(c) < DepthDistance(best) ||
        (DepthDistance(c) == DepthDistance(best) && c.alphaBits >= best.alphaBits))
      chosen = i;
  }
  return chosen;
}

// The colour-key format: the depth nearest to 16 and the alpha bit count
// nearest to 1 (later candidates win ties); -1 without any candidate.
inline int ChooseKeyFormat(const std::vector<FormatCandidate>& candidates) {
  const auto fromOne = [](const FormatCandidate& c) { return c.alphaBits > 1 ? c.alphaBits - 1 : 1 - c.alphaBits; };
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
    const FormatCandidate& c = candidates[size_t(i)];
    if (chosen < 0) {
      chosen = i;
      continue;
    }
    const FormatCandidate& best = candidates[size_t(chosen)];
    if (DepthDistance(c) < DepthDistance(best) ||
        (DepthDistance(c) == DepthDistance(best) && fromOne(c) <= fromOne(best)))
      chosen = i;
  }
  return chosen;
}

// A 0xAARRGGBB texel in a format: 32 bits unchanged; 1-5-5-5 and 4-4-4-4
// from the channels' top bits; another format with alpha by its shifts and
// masks, 0 where its alpha is 0; a format without alpha 0 (keyed out) where
// the texel's alpha is below 0x80, else its colour, 1 for black.
inline uint32_t ConvertTexel(uint32_t c, const pelDisplayMode& f) {
  const auto channel = [c](uint32_t shift, uint32_t mask) { return shift < 32 ? (c >> shift) & mask : 0u; };
  if (f.depth == 32) return c;
  if (f.alphaMask == 0x8000)
    return (c >> 31) << 15 | ((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31);
  if (f.alphaMask == 0xF000)
    return (c >> 28) << 12 | ((c >> 20) & 15) << 8 | ((c >> 12) & 15) << 4 | ((c >> 4) & 15);
  const uint32_t rgb = channel(f.redShift, f.redMask) | channel(f.greenShift, f.greenMask) |
                       channel(f.blueShift, f.blueMask);
  if (f.alphaMask) {
    const uint32_t alpha = channel(f.alphaShift, f.alphaMask);
    return alpha ? rgb | alpha : 0;
  }
  if ((c >> 24) < 0x80) return 0;
  return rgb ? rgb : 1;
}

}  // namespace accel
