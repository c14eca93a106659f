// The renderer's land tiles and its start-up, as the theatre library fills
// and calls them after reading a mission's landscape.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"

extern "C" {

constexpr int LAND_TILE_ORIENTATIONS = 4;
constexpr int LAND_TILE_TEXTURES = 8;  // a texture, then its 7 mip tiles
// The 32-bit mip tiles sit in atlas pages of 256 x 256 texels, each page
// aligned on its own size, so that a tile's page and its column and row in
// it follow from the tile's address (the 8-bit pages do the same with 256).
constexpr uint32_t LAND_TILE_PAGE32_BYTES = 256 * 256 * 4;

// One orientation of a tile type. The tile type map holds 4 x tile + k for
// orientation k; orientation k holds the corner pairs of orientation 0
// rotated by k and the same textures.
struct LandTileRecord {
  uint32_t first[4];
  uint32_t second[4];
  void* texture8[LAND_TILE_TEXTURES];
  void* texture32[LAND_TILE_TEXTURES];
  uint32_t last;
};

struct LTMRecord;

// A road arc: its land texture map, four words and four points of four
// words as the mission gives them, and three 16-bit values.
struct RoadArc {
  LTMRecord* landTexture;
  uint32_t words[4];
  uint32_t points[4][4];
  uint16_t values[3];
};

// The renderer's start-up once a landscape is in its variables: its tables,
// textures, fill methods, tile-list nodes and lights.
PEL_API void rendererInit_(void);

}  // extern "C"
