// The landscape and the time of day of a mission: the map record and the
// chosen time-of-day block go straight into the renderer's, the clouds' and
// the terrain-support variables through the module links, then the renderer
// starts. Every count and index the map data holds is checked before use.
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/view/render/land_tile.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/scene/draw_list.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

namespace {

constexpr uint32_t kGrid = RENDERER_MAP_PATCHES;
constexpr uint32_t kGridCells = kGrid * kGrid;
constexpr uint32_t kTileFileBytes = 40;  // texture index, four corner pairs, last word

const char kEnvironment[] = "missionLoadEnvironment";
const char kClouds[] = "missionLoadClouds";
const char kTiles[] = "missionReadTileTable";

// Where the tile table starts, remembered while the rest of the map is read.
uint32_t g_tileTableAt = 0;

void* NewBlock(const char* where, uint32_t size) {
  void* block = missionAlloc(size);
  if (!block) missionFatalError(where, "Memory allocation failure");
  return block;
}

// A block of size bytes starting on a multiple of 256.
uint8_t* NewAlignedBlock(const char* where, uint32_t size) {
  auto* raw = static_cast<uint8_t*>(NewBlock(where, size + 255));
  const uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 255) & ~uintptr_t{255};
  return reinterpret_cast<uint8_t*>(at);
}

uint8_t* ReadNewBlock(const char* where, uint32_t size) {
  auto* block = static_cast<uint8_t*>(NewBlock(where, size));
  missionReadBytes(where, block, size);
  return block;
}

uint8_t* ReadAlignedBlock(const char* where, uint32_t size) {
  uint8_t* block = NewAlignedBlock(where, size);
  missionReadBytes(where, block, size);
  return block;
}

template <typename T>
void SetLink(void* const* links, int entry, T value) {
  *static_cast<T*>(links[entry]) = value;
}

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Heights (of the ground and of the cloud layer) lie within the world's
// extent; the renderer, the camera and the objects add and subtract them in
// 32 bits. A height beyond it is refused before it is negated.
constexpr int32_t kMaxHeight = (1 << 25) - 1;
int32_t ReadHeight(const char* where, const char* what) {
  const auto v = static_cast<int32_t>(missionReadU32(where));
  if (v < -kMaxHeight || v > kMaxHeight) missionFatalError(where, what);
  return -v;
}

// The sun's position is multiplied by 4 once it has set the light's angles.
constexpr int32_t kMaxSun = (1 << 29) - 1;

// The map's corner in degrees of longitude and latitude.
float ReadDegrees(const char* where) {
  const float v = std::bit_cast<float>(missionReadU32(where));
  if (!std::isfinite(v) || std::fabs(v) > 360.0f) missionFatalError(where, "Map value out of range");
  return v;
}

}  // namespace

void missionLoadClouds(void) {
  const uint32_t width = missionReadU32(kClouds);
  const uint32_t height = missionReadU32(kClouds);
  if (!PowerOfTwo(width) || !PowerOfTwo(height) || width > 0x10000 || height > 0x10000)
    missionFatalError(kClouds, "Cloud map size is not a power of two");
  if (uint64_t{width} * height > mission.fileSize - missionTell())
    missionFatalError(kClouds, "Unexpected end of file");
  void* const* c = missionCloudLinks;
  SetLink<uint32_t>(c, 3, width);
  SetLink<uint32_t>(c, 4, height);
  SetLink<uint8_t*>(c, 0, ReadNewBlock(kClouds, width * height));
  SetLink<uint8_t*>(missionKeshLinks, 4, ReadAlignedBlock(kClouds, 8448));
  missionSkip(kClouds, 32896);
  SetLink<uint32_t>(c, 8, 0);
  auto* c2 = static_cast<uint8_t*>(NewBlock(kClouds, 32768));
  auto* c1 = static_cast<uint8_t*>(NewBlock(kClouds, 32768));
  SetLink<uint8_t*>(c, 2, c2);
  SetLink<uint8_t*>(c, 1, c1);
  missionReadBytes(kClouds, c2, 32768);
  missionReadBytes(kClouds, c1, 32768);
  SetLink<int32_t>(c, 5, ReadHeight(kClouds, "Cloud height out of range"));
  SetLink<int32_t>(c, 6, ReadHeight(kClouds, "Cloud height out of range"));
  SetLink<uint32_t>(c, 7, missionReadU32(kClouds));
  missionReadBytes(kClouds, missionKeshLinks[9], 8448);
  for (int e = 11; e <= 13; ++e) SetLink<uint32_t>(c, e, missionReadU32(kClouds));
}

void missionReadTileTable(void) {
  missionSeek(kTiles, g_tileTableAt);
  const uint32_t count = missionReadCount(kTiles, kTileFileBytes);
  if (count == 0 || count > 0x3FFF) missionFatalError(kTiles, "Tile count out of range");
  RendererModuleLinks& r = missionRendererLinks;
  *r.landTileTypeCount = static_cast<int32_t>(count);
  auto* tiles = static_cast<LandTileRecord*>(NewBlock(kTiles, count * LAND_TILE_ORIENTATIONS * sizeof(LandTileRecord)));
  *r.landTiles = tiles;
  for (uint32_t t = 0; t < count; ++t) {
    LandTileRecord* o = tiles + t * LAND_TILE_ORIENTATIONS;
    const uint32_t ltm = missionReadU32(kTiles);
    if (ltm >= mission.ltmCount) missionFatalError(kTiles, "Land texture map index out of range");
    for (int j = 0; j < 4; ++j) {
      o[0].first[j] = missionReadU32(kTiles);
      o[0].second[j] = missionReadU32(kTiles);
    }
    o[0].last = missionReadU32(kTiles);
    const LTMRecord& rec = mission.ltms[ltm];
    std::memcpy(o[0].texture8, rec.texture8, sizeof o[0].texture8);
    std::memcpy(o[0].texture32, rec.texture32, sizeof o[0].texture32);
    // Orientation k sees the corners turned by k places.
    for (int k = 1; k < LAND_TILE_ORIENTATIONS; ++k) {
      o[k] = o[0];
      for (int j = 0; j < 4; ++j) {
        o[k].first[j] = o[0].first[(k + j) % 4];
        o[k].second[j] = o[0].second[(k + j) % 4];
      }
    }
  }
  // Every patch's tile type names an orientation of a tile that exists; the
  // value 0xFFFC marks a patch drawn without a tile.
  const uint16_t* types = *r.tileTypes;
  for (uint32_t i = 0; i < kGridCells; ++i)
    if (types[i] != 0xFFFC && types[i] >= count * LAND_TILE_ORIENTATIONS)
      missionFatalError(kTiles, "Tile type out of range");
}

void missionLoadEnvironment(uint32_t timeOfDay) {
  const char* where = kEnvironment;
  RendererModuleLinks& r = missionRendererLinks;
  void* const* k = missionKeshLinks;

  *r.mapValue1 = ReadDegrees(where);
  *r.mapValue2 = ReadDegrees(where);
  g_tileTableAt = missionTell();
  const uint32_t tiles = missionReadCount(where, kTileFileBytes);
  missionSkip(where, tiles * kTileFileBytes);
  missionSkip(where, 16);
  auto* heights = static_cast<int32_t*>(NewBlock(where, 256 * 4));
  for (int i = 0; i < 256; ++i) heights[i] = ReadHeight(where, "Height out of range");
  *r.heightTable = heights;
  *r.heightData = ReadNewBlock(where, kGridCells);
  *r.tileTypes = static_cast<uint16_t*>(NewBlock(where, kGridCells * 2));
  for (uint32_t i = 0; i < kGridCells; ++i) (*r.tileTypes)[i] = missionReadU16(where);
  missionReadBytes(where, r.seaCodes, RENDERER_SEA_GRID_BYTES);
  const uint32_t blocks = missionReadCount(where, 4);
  if (timeOfDay >= blocks) missionFatalError(where, "Time of day index out of range");
  missionSkip(where, timeOfDay * 4);
  missionSeek(where, missionReadU32(where));

  *r.intensityMap = ReadNewBlock(where, kGridCells);
  int32_t sun[3];
  for (int32_t& v : sun) {
    v = static_cast<int32_t>(missionReadU32(where));
    if (v < -kMaxSun || v > kMaxSun) missionFatalError(where, "Sun position out of range");
  }
  pelObject* light = PELCREATELIGHT(5, 255, 0);
  if (!light) missionFatalError(where, "Can't create the sun light");
  *r.sunLight = light;
  light->x = -sun[0];
  light->y = sun[1];
  light->z = -sun[2];
  const int32_t towards[3] = {light->x, light->y, light->z};
  uint16_t angles[2];
  PELALIGN(angles, nullptr, towards);
  light->pitch = angles[0];
  light->yaw = angles[1];
  light->x *= 4;
  light->y *= 4;
  light->z *= 4;
  *r.nightFlag = static_cast<int32_t>(missionReadU32(where));
  *r.timeOfDayFlag2 = static_cast<int32_t>(missionReadU32(where));
  *r.flareSet = static_cast<int32_t>(missionReadU32(where));
  *r.timeOfDayValue = static_cast<int32_t>(missionReadU32(where));
  *r.hasShadows = static_cast<int32_t>(missionReadU32(where));
  missionLoadClouds();
  uint8_t haze[3];
  missionReadBytes(where, haze, 3);
  *r.palette = ReadNewBlock(where, 1028);
  PELSETPALETTE(*r.palette);
  missionReadBytes(where, k[6], 65536);
  missionReadBytes(where, k[7], 65536);
  for (int e : {0, 1, 3}) SetLink<uint8_t*>(k, e, ReadAlignedBlock(where, 4096));
  *r.sunTable = ReadAlignedBlock(where, 65536);
  missionReadBytes(where, k[8], 65536);
  *r.effectTable = ReadNewBlock(where, 12288);
  *r.spareTable = ReadAlignedBlock(where, 4096);
  const uint32_t afterBlock = missionTell();

  // The fog grey of the haze colour, and the land textures now that the
  // blend table is in.
  const uint32_t sum = uint32_t{haze[0]} * haze[0] + uint32_t{haze[1]} * haze[1] + uint32_t{haze[2]} * haze[2];
  uint32_t grey = static_cast<uint32_t>(std::sqrt(static_cast<double>(sum / 3)));
  while (grey * grey > sum / 3) --grey;
  while ((grey + 1) * (grey + 1) <= sum / 3) ++grey;
  PELCREATEDEPTHCUETABLE32(static_cast<int32_t>(grey));
  SetLink<uint32_t>(k, 10, grey * 0x01010101u);
  missionLoadTextures();

  missionReadTileTable();
  missionSeek(where, afterBlock);
}

void missionLoadMap(uint32_t map, uint32_t timeOfDay) {
  const uint32_t at = missionTell();
  missionSeek("missionLoadMap", mission.maps[map]);
  missionSetupMapLTMs(map, timeOfDay);
  missionLoadEnvironment(timeOfDay);
  rendererInit_();
  missionSeek("missionLoadMap", at);
}

void missionForgetLandscape(void) {
  RendererModuleLinks& r = missionRendererLinks;
  if (!r.heightData) return;  // the links were never filled
  *r.heightData = nullptr;
  *r.heightTable = nullptr;
  std::memset(r.staticPatchBits, 0, RENDERER_PATCH_BITS_BYTES);
  *r.staticObjects = nullptr;
  *r.objectBuckets = nullptr;
  *r.objectEntries = nullptr;
  *r.objectBucketCount = 0;
  *r.staticObjectCount = 0;
  *r.landTiles = nullptr;
  *r.tileTypes = nullptr;
  *r.landTileTypeCount = 0;
  *r.intensityMap = nullptr;
  *r.palette = nullptr;
  *r.sunTable = nullptr;
  *r.effectTable = nullptr;
  *r.roadBuckets = nullptr;
  *r.roadEntries = nullptr;
  *r.roadBucketCount = 0;
  *r.roadItems = nullptr;
  std::memset(r.roadPatchBits, 0, RENDERER_PATCH_BITS_BYTES);
  *r.roadArcs = nullptr;
  *r.spareTable = nullptr;
  for (int e : {0, 1, 2}) SetLink<uint8_t*>(missionCloudLinks, e, nullptr);
  for (int e : {0, 1, 3, 4}) SetLink<uint8_t*>(missionKeshLinks, e, nullptr);
}
