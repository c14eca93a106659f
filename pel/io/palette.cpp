// Palette helpers: the nearest-colour search and installing a transparency
// table.
#include <cstring>

#include "pel/core/state.h"
#include "pel/fill/colour_tables.h"
#include "pel/io/resources.h"

extern "C" {

// Skips the reserved colours at both ends: with 10 reserved, entries 10 to 245 are searched. If
// that leaves none, the result is the reserved count itself.
int32_t _pelNearestColour(const pelPalette* palette, int32_t red, int32_t green, int32_t blue) {
  const uint32_t reserved = pelState.reservedColours;
  int32_t best = static_cast<int32_t>(reserved);
  int64_t bestDistance = INT64_MAX;
  for (uint32_t i = reserved; i < 256 && i + reserved <= 255; ++i) {
    const pelPaletteEntry& e = palette->entries[i];
    const int64_t dr = e.red - red, dg = e.green - green, db = e.blue - blue;
    const int64_t distance = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins a tie.
    if (distance < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return best;
}

// The table must hold the full size of pelTransparencyTable; it is copied, so the caller keeps its
// own.
void _pelSetTransparencyTable(const void* table) {
  std::memcpy(pelTransparencyTable, table, sizeof pelTransparencyTable);
}

}  // extern "C"
