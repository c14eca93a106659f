// The renderer's landscape data and the record through which a theatre
// library fills it.
//
// A mission's landscape (heights, tile types, light intensity, sea codes,
// static objects and roads by map patch, the sun, the palette) is read by the
// theatre library but lives in the engine's variables below. The library asks
// for their addresses once at load (rendererExternModuleInit_) and then
// allocates and fills the data through them whenever it loads a map. The
// slot order of RendererModuleLinks is shared with the theatre libraries.
//
// Map coordinates: a patch (tile) is 65536 world units square, the map
// 512 x 512 patches; per-patch and per-grid-point tables are row-major by z
// (index z * 512 + x).
#pragma once

#include <cstdint>

#include "engine/objects/landscape_statics.h"
#include "engine/objects/objects.h"
#include "pel/pel_api.h"

extern "C" {

struct LandTileRecord;  // land_tile.h
struct RoadArc;

// The map's size, the patch bit maps and the patch hashes' records are in
// engine/objects/landscape_statics.h, with the static objects the object
// system searches.

// Four 2-bit sea codes a byte, the first cell in the two highest bits.
constexpr int32_t RENDERER_SEA_GRID_BYTES = RENDERER_MAP_PATCHES * RENDERER_MAP_PATCHES / 4;

// The addresses of the renderer's variables, in the order the theatre
// libraries read them. Where a variable holds a pointer, the library sets it
// to data it allocates in the mission's memory area.
struct RendererModuleLinks {
  uint8_t** heightData;             // 0: 512 x 512 height indices
  int32_t** heightTable;            // 1: 256 heights, negated (higher ground has smaller y)
  int32_t* viewingDistance;         // 2: the detail setting; the library leaves it alone
  uint8_t* staticPatchBits;         // 3: patches with static objects (in place)
  GameObject3D** staticObjects;     // 4: the static objects, in patch order
  PatchBucket** objectBuckets;      // 5
  PatchEntry** objectEntries;       // 6
  uint16_t* objectHashXMultiplier;  // 7
  uint16_t* objectHashZMultiplier;  // 8
  int32_t* objectBucketCount;       // 9
  int32_t* staticObjectCount;       // 10
  LandTileRecord** landTiles;       // 11: four orientations per tile type
  uint16_t** tileTypes;             // 12: 512 x 512 tile types
  int32_t* landTileTypeCount;       // 13
  uint8_t** intensityMap;           // 14: 512 x 512 light intensities per grid point
  uint8_t** palette;                // 15: 4-byte header, then 256 entries of four bytes
  pelObject** sunLight;             // 16: the vector light the library creates and places
  uint8_t** sunTable;               // 17: 64 KB, for the sun and lens flare
  uint8_t** effectTable;            // 18: 12 KB, read by object classes' drawing
  PatchBucket** roadBuckets;        // 19
  PatchEntry** roadEntries;         // 20
  uint16_t* roadHashXMultiplier;    // 21
  uint16_t* roadHashZMultiplier;    // 22
  int32_t* roadBucketCount;         // 23
  int32_t** roadItems;              // 24: road arc indices
  uint8_t* roadPatchBits;           // 25: patches with roads (in place)
  RoadArc** roadArcs;               // 26
  uint8_t** spareTable;             // 27: 4 KB, not read by the engine
  int32_t* nightFlag;               // 28
  uint8_t* seaCodes;                // 29: 512 x 512 2-bit codes (in place)
  float* mapValue1;                 // 30: read by the player aircraft
  float* mapValue2;                 // 31
  int32_t* timeOfDayFlag2;          // 32: read by two object classes' set-up
  int32_t* flareSet;                // 33: the lens-flare texture set
  int32_t* timeOfDayValue;          // 34: not read by the engine
  int32_t* hasShadows;              // 35: static objects cast sun shadows
};
static_assert(sizeof(RendererModuleLinks) == 36 * sizeof(void*), "the link record has 36 slots");

// The renderer's variables (slot numbers as above). _HeightData and
// _HeightTable (0, 1) are the 3D library's own, the viewing distance (2) is
// the renderer's detail setting (rendererDetail.viewingDistance); the static
// objects' patch bits and list (3, 4) are in landscape_statics.h.
extern PatchBucket* renderer_objectBuckets;
extern PatchEntry* renderer_objectEntries;
extern uint16_t renderer_objectHashXMultiplier;
extern uint16_t renderer_objectHashZMultiplier;
extern int32_t renderer_objectBucketCount;
extern int32_t renderer_staticObjectCount;
extern LandTileRecord* renderer_landTiles;
extern uint16_t* renderer_tileTypes;
extern int32_t renderer_landTileTypeCount;
extern uint8_t* renderer_intensityMap;
extern uint8_t* renderer_palette;
extern pelObject* renderer_sunLight;
extern pelObject* _SunLight;  // the same variable, under the name the object classes use
extern uint8_t* renderer_sunTable;
extern uint8_t* renderer_effectTable;
extern PatchBucket* renderer_roadBuckets;
extern PatchEntry* renderer_roadEntries;
extern uint16_t renderer_roadHashXMultiplier;
extern uint16_t renderer_roadHashZMultiplier;
extern int32_t renderer_roadBucketCount;
extern int32_t* renderer_roadItems;
extern uint8_t renderer_roadPatchBits[RENDERER_PATCH_BITS_BYTES];
extern RoadArc* renderer_roadArcs;
extern uint8_t* renderer_spareTable;
extern int32_t renderer_nightFlag;
extern uint8_t renderer_seaCodes[RENDERER_SEA_GRID_BYTES];
extern float renderer_mapValue1;
extern float renderer_mapValue2;
extern int32_t renderer_timeOfDayFlag2;
extern int32_t renderer_flareSet;
extern int32_t renderer_timeOfDayValue;
extern int32_t _renderer_lHasShadows;
// A switch, 0 unless set: while on, every destructible static's caller data
// word is set up as 0x400 (marked) instead of the mission's value.
extern int32_t rendererStaticMarking;

// Writes the addresses of the variables above into the caller's record.
PEL_API void rendererExternModuleInit_(RendererModuleLinks* links);

// The value word of the road entry of patch (x, z); 0 when it has no roads.
uint32_t GetRoadsOnPatch_(int32_t x, int32_t z);

// The 2-bit sea code at the grid point nearest a world position: 0 land,
// non-zero water. The theatre libraries' scripts test it as a boolean.
PEL_API int32_t rendererIsSea_(int32_t x, int32_t z);
// Light intensity 0..255 at a world position, interpolated over the two
// triangles of its tile.
int32_t rendererIntensityAt_(int32_t x, int32_t z);

}  // extern "C"
