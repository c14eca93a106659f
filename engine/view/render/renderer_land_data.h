// The renderer's landscape as the overhead picture reads it: the depth it
// draws with, the land-texture-map index grid, each map's 64 x 64 tile in
// its 8-bit texture page, the intensity grid, the palette and the map-scale
// values, all over the variables the theatre library fills.
#pragma once

#include <cstdint>

extern "C" {

constexpr uint16_t RENDERER_NO_LAND_MAP = 0xFFFC;
constexpr int32_t RENDERER_PAGE_SIDE = 256;  // texels across (and down) an 8-bit texture page

struct RendererLandData {
  int32_t bitsPerPixel;       // 8 or 32
  const uint16_t* mapIndex;   // 512 x 512 per cell, RENDERER_NO_LAND_MAP for none; null before a landscape
  const uint8_t* intensity;   // 512 x 512 per cell
  const uint8_t* palette;     // 256 entries of four bytes (after the palette's header word)
  float mapValue1, mapValue2;
};

// Where a map's tile lies: its column (16 bits) and row (8 bits) in the
// page, and the page's first texel.
struct RendererLandTexture {
  uint16_t column;
  uint8_t row;
  const uint8_t* page;
};

void rendererLandData(RendererLandData* out);
// 1 and the tile of map index m; 0 when the index names no tile record or
// its record has no 8-bit image.
int32_t rendererLandTexture(uint32_t m, RendererLandTexture* out);

}  // extern "C"
