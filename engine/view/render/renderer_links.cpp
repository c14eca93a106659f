// The renderer's landscape variables, the link record that hands their
// addresses to the theatre libraries, and the queries over the landscape data:
// patch hashes, sea codes and light intensity.
#include "engine/view/render/renderer_links.h"

#include "engine/view/render/renderer.h"

#include "pel/fill/terrain.h"

extern "C" {

uint8_t renderer_staticPatchBits[RENDERER_PATCH_BITS_BYTES];
GameObject3D* renderer_staticObjects;
PatchBucket* renderer_objectBuckets;
PatchEntry* renderer_objectEntries;
uint16_t renderer_objectHashXMultiplier;
uint16_t renderer_objectHashZMultiplier;
int32_t renderer_objectBucketCount;
int32_t renderer_staticObjectCount;
LandTileRecord* renderer_landTiles;
uint16_t* renderer_tileTypes;
int32_t renderer_landTileTypeCount;
uint8_t* renderer_intensityMap;
uint8_t* renderer_palette;
pelObject* renderer_sunLight;
// The object classes name the sun light _SunLight: the same variable.
extern pelObject* _SunLight __attribute__((alias("renderer_sunLight")));
uint8_t* renderer_sunTable;
uint8_t* renderer_effectTable;
PatchBucket* renderer_roadBuckets;
PatchEntry* renderer_roadEntries;
uint16_t renderer_roadHashXMultiplier;
uint16_t renderer_roadHashZMultiplier;
int32_t renderer_roadBucketCount;
int32_t* renderer_roadItems;
uint8_t renderer_roadPatchBits[RENDERER_PATCH_BITS_BYTES];
RoadArc* renderer_roadArcs;
uint8_t* renderer_spareTable;
int32_t renderer_nightFlag;
int32_t rendererStaticMarking;
uint8_t renderer_seaCodes[RENDERER_SEA_GRID_BYTES];
float renderer_mapValue1;
float renderer_mapValue2;
int32_t renderer_timeOfDayFlag2;
int32_t renderer_flareSet;
int32_t renderer_timeOfDayValue;
int32_t _renderer_lHasShadows;

}  // extern "C"

namespace {

// What a lookup of a patch without static objects gives: no objects.
const PatchEntry kNoObjects = {0, 0, 0, 0};

// The entry of patch (x, z) in a hash, or null. The bucket is
// (x * xm + z * zm) mod count with the multipliers unsigned 16-bit and the
// arithmetic signed 32-bit, as the theatre library built the buckets. The
// tables are trusted once a map is loaded; before that (no tables, no buckets)
// and for positions off the map (a negative remainder) nothing is found.
const PatchEntry* FindPatch(const PatchBucket* buckets, const PatchEntry* entries, uint16_t xMultiplier,
                            uint16_t zMultiplier, int32_t bucketCount, int32_t x, int32_t z) {
  if (!buckets || !entries || bucketCount <= 0) return nullptr;
  const uint32_t sum = static_cast<uint32_t>(x) * xMultiplier + static_cast<uint32_t>(z) * zMultiplier;
  const int32_t bucket = static_cast<int32_t>(sum) % bucketCount;
  if (bucket < 0) return nullptr;
  const PatchBucket& b = buckets[bucket];
  for (int32_t i = 0; i < b.count; ++i) {
    const PatchEntry& e = entries[b.first + i];
    if (e.x == x && e.z == z) return &e;
  }
  return nullptr;
}

int32_t Intensity(int32_t column, int32_t row) { return renderer_intensityMap[row * RENDERER_MAP_PATCHES + column]; }

}  // namespace

extern "C" {

void rendererExternModuleInit_(RendererModuleLinks* links) {
  links->heightData = &_HeightData;
  links->heightTable = &_HeightTable;
  links->viewingDistance = &rendererDetail.viewingDistance;
  links->staticPatchBits = renderer_staticPatchBits;
  links->staticObjects = &renderer_staticObjects;
  links->objectBuckets = &renderer_objectBuckets;
  links->objectEntries = &renderer_objectEntries;
  links->objectHashXMultiplier = &renderer_objectHashXMultiplier;
  links->objectHashZMultiplier = &renderer_objectHashZMultiplier;
  links->objectBucketCount = &renderer_objectBucketCount;
  links->staticObjectCount = &renderer_staticObjectCount;
  links->landTiles = &renderer_landTiles;
  links->tileTypes = &renderer_tileTypes;
  links->landTileTypeCount = &renderer_landTileTypeCount;
  links->intensityMap = &renderer_intensityMap;
  links->palette = &renderer_palette;
  links->sunLight = &renderer_sunLight;
  links->sunTable = &renderer_sunTable;
  links->effectTable = &renderer_effectTable;
  links->roadBuckets = &renderer_roadBuckets;
  links->roadEntries = &renderer_roadEntries;
  links->roadHashXMultiplier = &renderer_roadHashXMultiplier;
  links->roadHashZMultiplier = &renderer_roadHashZMultiplier;
  links->roadBucketCount = &renderer_roadBucketCount;
  links->roadItems = &renderer_roadItems;
  links->roadPatchBits = renderer_roadPatchBits;
  links->roadArcs = &renderer_roadArcs;
  links->spareTable = &renderer_spareTable;
  links->nightFlag = &renderer_nightFlag;
  links->seaCodes = renderer_seaCodes;
  links->mapValue1 = &renderer_mapValue1;
  links->mapValue2 = &renderer_mapValue2;
  links->timeOfDayFlag2 = &renderer_timeOfDayFlag2;
  links->flareSet = &renderer_flareSet;
  links->timeOfDayValue = &renderer_timeOfDayValue;
  links->hasShadows = &_renderer_lHasShadows;
}

const PatchEntry* GetObjsOnPatchEx_(int32_t x, int32_t z) {
  const PatchEntry* e = FindPatch(renderer_objectBuckets, renderer_objectEntries, renderer_objectHashXMultiplier,
                                  renderer_objectHashZMultiplier, renderer_objectBucketCount, x, z);
  return e ? e : &kNoObjects;
}

uint32_t GetRoadsOnPatch_(int32_t x, int32_t z) {
  const PatchEntry* e = FindPatch(renderer_roadBuckets, renderer_roadEntries, renderer_roadHashXMultiplier,
                                  renderer_roadHashZMultiplier, renderer_roadBucketCount, x, z);
  return e ? e->value : 0;
}

int32_t rendererIsSea_(int32_t x, int32_t z) {
  // The nearest grid point; half-way rounds up. Worked in 64 bits so that a
  // position near the top of the i32 range still lands in the last column.
  auto cell = [](int32_t v) {
    const int64_t c = (int64_t{v} + 0x8000) >> 16;
    return static_cast<int32_t>(c < 0 ? 0 : c >= RENDERER_MAP_PATCHES ? RENDERER_MAP_PATCHES - 1 : c);
  };
  const int32_t cx = cell(x), cz = cell(z);
  const uint8_t byte = renderer_seaCodes[(cz * RENDERER_MAP_PATCHES + cx) >> 2];
  return (byte >> (2 * (3 - (cx & 3)))) & 3;
}

int32_t rendererIntensityAt_(int32_t x, int32_t z) {
  if (!renderer_intensityMap) return 0;
  // Patches of the last row and column are read through patch 510 with their
  // own fraction, so the whole map reads between existing grid points.
  const uint32_t ix = static_cast<uint32_t>(x) >> 16 > 510 ? 510 : static_cast<uint32_t>(x) >> 16;
  const uint32_t iz = static_cast<uint32_t>(z) >> 16 > 510 ? 510 : static_cast<uint32_t>(z) >> 16;
  const double fx = x & 0xFFFF, fz = z & 0xFFFF;
  const int32_t column = static_cast<int32_t>(ix), row = static_cast<int32_t>(iz);
  const double a = Intensity(column, row), b = Intensity(column, row + 1);
  const double c = Intensity(column + 1, row + 1), d = Intensity(column + 1, row);
  // The tile's two triangles, split along the diagonal from (ix, iz) to
  // (ix + 1, iz + 1) as the terrain is drawn.
  const double sum = fx <= fz ? a * (65536 - fz) + b * fz + (c - b) * fx
                              : d * (65536 - fz) + c * fz + (a - d) * (65536 - fx);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(sum)) >> 16);
}

}  // extern "C"
