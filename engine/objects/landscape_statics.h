// The landscape's static objects by map patch, as the object system searches
// them (area searches, line of sight, collisions). The scene renderer keeps
// this data with the rest of the landscape and a theatre library fills it at
// each map load (engine/view/render/renderer_links.h); the object system only
// reads it.
//
// Map coordinates: a patch (tile) is 65536 world units square, the map
// 512 x 512 patches; per-patch tables are row-major by z (index z * 512 + x).
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"

extern "C" {

constexpr int32_t RENDERER_MAP_PATCHES = 512;
// A bit per patch, most significant bit first: byte (z * 512 + x) / 8, bit
// 0x80 >> (x & 7).
constexpr int32_t RENDERER_PATCH_BITS_BYTES = RENDERER_MAP_PATCHES * RENDERER_MAP_PATCHES / 8;

// An entry of a patch hash, as the theatre library builds it. For static
// objects the value packs the patch's first static-object index (low 16 bits)
// and its object count (high 16 bits), and extra is the patch's top level (the
// smallest y any of its objects reaches); for roads the value packs the first
// road item and the item count the same way.
struct PatchEntry {
  uint32_t value;
  int16_t x;
  int16_t z;
  uint32_t extra;
};
static_assert(sizeof(PatchEntry) == 12, "a patch entry is 12 bytes in the theatre library's data");

// A bucket of a patch hash: its entries are consecutive from `first`.
struct PatchBucket {
  int16_t first;
  int16_t count;
};
static_assert(sizeof(PatchBucket) == 4, "a patch bucket is 4 bytes in the theatre library's data");

// Patches with static objects, and the static objects in patch order.
extern uint8_t renderer_staticPatchBits[RENDERER_PATCH_BITS_BYTES];
extern GameObject3D* renderer_staticObjects;

// The static-object entry of patch (x, z); an entry of value 0 (no objects)
// for a patch that is not in the hash.
const PatchEntry* GetObjsOnPatchEx_(int32_t x, int32_t z);

// Whether a patch bit map marks patch (x, z); x and z must lie in 0..511.
inline bool rendererPatchMarked(const uint8_t* bits, int32_t x, int32_t z) {
  return (bits[(z * RENDERER_MAP_PATCHES + x) >> 3] & (0x80 >> (x & 7))) != 0;
}

}  // extern "C"
