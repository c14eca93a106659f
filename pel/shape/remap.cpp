#include "pel/shape/remap.h"

#include "pel/core/memory.h"
#include "pel/core/state.h"

extern "C" {

void* _pelMakeRemapTable(void* target, void* image, const pelPalette* palette) {
  pelMemHeader* imageHeader = pelHeaderOf(image);
  uint32_t count = imageHeader->requestedSize / 4;
  if (!target) target = imageHeader->attached;
  if (!target) {
    pelState.areaSelector = PEL_AREA_REMAP << 3;
    pelMemSetAlignment(256);
    target = PELMEMALLOC(count);
    imageHeader->attached = target;
    pelHeaderOf(target)->lockCount = imageHeader->lockCount;
  }
  // An image larger than a given copy fills only what the copy holds.
  if (pelHeaderOf(target)->requestedSize < count) count = pelHeaderOf(target)->requestedSize;
  if (palette) {
    const auto* pixels = static_cast<const uint32_t*>(image);
    auto* indices = static_cast<uint8_t*>(target);
    for (uint32_t i = count; i-- > 0;) {
      const uint32_t p = pixels[i];
      indices[i] = (p >> 24) == 0 ? 0
                                  : static_cast<uint8_t>(_pelNearestColour(
                                        palette, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
  return target;
}

}  // extern "C"
