// The overhead picture's view of the landscape. A map index is a tile type
// (four orientations per type); its record's level-0 8-bit texture word
// points into a 256-aligned page whose low byte is the tile's column there,
// and the record's corners give the tile's place in the texture.
#include "engine/view/render/renderer_land_data.h"

#include <algorithm>

#include "engine/view/render/land_tile.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"

extern "C" {

void rendererLandData(RendererLandData* out) {
  out->bitsPerPixel = rendererBitsPerPixel;
  out->mapIndex = renderer_tileTypes;
  out->intensity = renderer_intensityMap;
  out->palette = renderer_palette ? renderer_palette + 4 : nullptr;
  out->mapValue1 = renderer_mapValue1;
  out->mapValue2 = renderer_mapValue2;
}

int32_t rendererLandTexture(uint32_t m, RendererLandTexture* out) {
  // The grid comes from mission data: an index past the records names none.
  if (!renderer_landTiles || m >= uint32_t(renderer_landTileTypeCount) * LAND_TILE_ORIENTATIONS) return 0;
  const LandTileRecord& record = renderer_landTiles[m];
  const auto word = reinterpret_cast<uintptr_t>(record.texture8[0]);
  if (!word) return 0;
  const uint32_t u = std::min({record.first[0], record.first[1], record.first[2], record.first[3]}) >> 16;
  const uint32_t v = std::min({record.second[0], record.second[1], record.second[2], record.second[3]}) >> 16;
  out->column = static_cast<uint16_t>(u + (word & 0xFF));
  out->row = static_cast<uint8_t>(v);
  out->page = reinterpret_cast<const uint8_t*>(word & ~uintptr_t{0xFF});
  return 1;
}

}  // extern "C"
