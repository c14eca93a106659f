// The mission loader shared by the theatre libraries: the buffers exchanged
// with the front end, the library's exports and the loader's steps.
//
// A theatre library reads one mission of a mission file (".MIS") into the
// object system, serves the shapes and textures stored in the file to the 3D
// library and registers the theatre's mission-script classes. All mission
// memory comes from the 3D library's memory area 6 and goes with
// _missionClean.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/objects/objects.h"
#include "engine/view/render/renderer_links.h"
#include "engine/objects/ltm_record.h"

// The library's exports; everything else in it is hidden.
#define MISSION_API extern "C" __attribute__((visibility("default")))

extern "C" {

constexpr int MISSION_MAX_MISSIONS = 25;
constexpr int MISSION_MAX_SLOTS = 256;
constexpr int MISSION_MAX_NAME = 256;  // bytes of a name, its NUL included
constexpr uint32_t MISSION_AREA = 6;   // the 3D library's memory area of a mission

// One player entry of a mission, as the front end sees it.
struct MissionSlotEntry {
  uint32_t slotWord;
  uint32_t parameterLength;  // the entry's length minus 12
  uint32_t parameterOffset;  // file offset of the record's parameter count word
};

struct MissionInfoEntry {
  uint32_t slotCount;
  uint32_t words[6];  // the front end's words at the end of the mission record
  MissionSlotEntry slots[MISSION_MAX_SLOTS];
};

// Filled by missionGetFileInfo_ for the menus.
struct MissionFileInfo {
  uint32_t missionCount;
  uint32_t header[4];  // the header's four words for the front end
  MissionInfoEntry missions[MISSION_MAX_MISSIONS];
};
static_assert(sizeof(MissionInfoEntry) == 3100);
static_assert(sizeof(MissionFileInfo) == 77520);

// Which player slots take part and the objects created for them.
struct MissionSlotTable {
  uint32_t localSlot;
  uint32_t active[MISSION_MAX_SLOTS];     // non-zero: the slot takes part
  uint32_t parameter[MISSION_MAX_SLOTS];  // put in front of the player object's parameter bytes
  uint32_t objectId[MISSION_MAX_SLOTS];   // filled by the loader; 0xFFFF when the slot is out
};
static_assert(sizeof(MissionSlotTable) == 769 * 4);

typedef void (*MissionProgressFn)(int32_t percent);

// Texture mode bits.
enum : int32_t {
  MISSION_TEXTURES_8BIT = 1,
  MISSION_TEXTURES_32BIT = 2,
  MISSION_TEXTURES_3DFX = 4,
};

MISSION_API ObjectId _missionLoad(const char* misFile, int32_t missionNumber, MissionSlotTable* slots,
                                  MissionProgressFn progress, int32_t textureMode);
MISSION_API int32_t missionGetFileInfo_(const char* misFile, MissionFileInfo* info);
MISSION_API ObjectId _missionReloadMission(MissionSlotTable* slots, MissionProgressFn progress);
MISSION_API int32_t _missionChangeTextures(int32_t textureMode);
MISSION_API void _missionClean(void);
// Writes the mission save that the next mission's static objects start from.
MISSION_API void missionSave_(void);
// The mission file tools (mission_tools.cpp), for work on mission files
// outside a game; each gives 1, or 0 after a failure. The light-weight load
// keeps the file and its name tables until the next _missionClean.
MISSION_API int32_t _missionLightWeightLoad(const char* misFile, int32_t timeOfDay, int32_t textureMode);
// A text summary: the times of day, the mission count and every embedded name.
MISSION_API int32_t _missionDumpInfo(const char* misFile, const char* outFile);
// The time of day's palette as 768 bytes of 6-bit red, green and blue.
MISSION_API int32_t _missionExtractPalette(const char* misFile, const char* outFile, int32_t timeOfDay);
// Writes a file of the embedded file's length over it, in place.
MISSION_API int32_t _missionReplaceFile(const char* misFile, const char* embeddedName, const char* sourceFile,
                                        int32_t timeOfDay);

// The library's entry point (process attach = 1) and its globals.
int32_t LibMain(void* module, uint32_t reason, void* reserved);
struct MissionGlobals;
void missionInitGlobals(MissionGlobals* globals);
LTMRecord* missionGetLTMRecord(int32_t index);

// The theatre's class list, registered at every load after the engine's own.
void missionRegisterClasses(void);

}  // extern "C"

// One entry of the embedded-file name tables.
struct MissionFileEntry {
  char* name;  // upper case
  uint32_t length;
  uint32_t offset;
};

// The name tables the embedded-file callbacks search.
enum MissionTable : int {
  TABLE_TEXTURES8,
  TABLE_TEXTURES32,
  TABLE_TEXTURES3DFX,
  TABLE_SHAPES,
  TABLE_LAND8,
  TABLE_LAND32,
  TABLE_LAND3DFX,
  TABLE_COUNT
};

// A time-of-day entry of the header.
struct MissionTimeOfDay {
  uint32_t night;
  uint16_t hours;
  uint16_t minutes;
  char* name;
};

// A node of the activation queue, newest first.
struct MissionQueueNode {
  ObjectId id;
  uint8_t* block;  // null when the record has no parameter bytes
  uint32_t active;
  MissionQueueNode* next;
};

// A route between two objects, kept until the next route load or the
// mission's clean-up. The objects receive its handle, its index in the
// mission's route table.
struct MissionRoute {
  uint32_t* record;  // u32 point count, then the points of 8 bytes each
  MissionRoute* next;
  uint32_t handle;
};

// Everything the loader keeps between its exports.
struct MissionState {
  std::FILE* file;   // sequential reading
  std::FILE* slice;  // shared by the embedded-file slices
  uint32_t fileSize;
  char* fileName;
  char* baseName;  // up to the last '.'
  int32_t missionNumber;
  int32_t textureMode;

  uint32_t missionCount, layerCount, mapCount, staticHashCount, roadHashCount, roadArcCount, roadRouteCount;
  uint32_t *missions, *layers, *maps, *staticHashes, *roadHashes, *roadArcs, *roadRoutes;
  uint32_t timeOfDayCount;
  MissionTimeOfDay* timesOfDay;
  uint32_t classCount;
  uint16_t* classTable;  // 0xFFFF while a name is bound to no class
  char** classNames;     // the file's class names, bound once the classes are registered

  uint32_t ltmCount, ltmVariants, land8Offset, land32Offset, land3dfxOffset;
  LTMRecord* ltms;
  uint32_t shapeTablesOffset;
  MissionFileEntry* tables[TABLE_COUNT];
  uint32_t tableCounts[TABLE_COUNT];

  uint32_t missionLayerCount;
  uint32_t* missionLayers;
  uint32_t timeOfDay;
  uint32_t startTime;  // ms after midnight
  ObjectId localPlayer;
  MissionQueueNode* queue;
  // Patch slots of the static hash, allocated at the first load.
  uint32_t staticPatchCapacity;
  MissionRoute* routes;
};
extern MissionState mission;

// Shows the "Error" box and abandons the running export, which cleans up and
// fails. Never returns.
[[noreturn]] void missionFatalError(const char* text);
// The same with the failing function's name in front: "<where>: <what>".
[[noreturn]] void missionFatalError(const char* where, const char* what);

// A tracked block of mission memory (area 6), or null when there is no
// memory for it.
void* missionAlloc(uint64_t size);
void missionFree(void* block);

// Loader steps.
void missionLoadHeader(const char* misFile);
// Binds the class table's names to the classes registered by now.
void missionBindClasses(void);
void missionLoadMission(int32_t number, MissionSlotTable* slots, MissionProgressFn progress);
void missionLoadLayer(uint32_t layerIndex, MissionSlotTable* slots, uint32_t* slotCounter);
ObjectId missionLoadPlayer(uint32_t slotParameter);
ObjectId missionLoadObject(void);
void missionActivateObjects(void);
void missionGetMissionInfo(uint32_t number, MissionInfoEntry* entry);
void missionGetLayerSlots(uint32_t layerIndex, MissionInfoEntry* entry);

// Shape and texture tables.
void missionLoadShapeTables(uint32_t timeOfDay);
void missionLoadTableFiles(void);
void missionUpperCase(char* name);

// Embedded files.
MissionFileEntry* missionFindEmbeddedFile(const char* name, int32_t* dummy);
void missionInstallFileFunctions(void);

// The library's module links, filled by pelcore when the library is loaded.
extern OM_ModuleLinks missionOMLinks;
extern RendererModuleLinks missionRendererLinks;
extern int32_t* missionGameLink[1];  // the engine's current tick length in ms
extern void* missionCloudLinks[14];
extern void* missionKeshLinks[11];

// Parameter blocks of the loader: zero-padded past their bytes, so that no
// class's Setup reads beyond the block, and carrying their length for the
// block reader.
constexpr uint32_t MISSION_BLOCK_PAD = 256;
uint8_t* missionNewBlock(uint32_t length);
void missionFreeBlock(uint8_t* block);
uint32_t missionBlockLength(const uint8_t* block);

// Opens the mission file's sequential handle and learns its size.
void missionOpenSequential(const char* misFile, const char* openError);

// The landscape and time of day (mission_map.cpp).
void missionLoadMap(uint32_t map, uint32_t timeOfDay);
void missionSetupMapLTMs(uint32_t map, uint32_t timeOfDay);
void missionLoadEnvironment(uint32_t timeOfDay);
void missionLoadClouds(void);
void missionReadTileTable(void);
// Loads the used land texture maps' textures and builds their mip tiles
// (mission_textures.cpp).
void missionLoadTextures(void);
// Writes each entry's bytes to a file of its name in the current folder.
void missionDump3dfxTextures(const MissionFileEntry* table, uint32_t count);

// The static and road objects and the routes (mission_statics.cpp,
// mission_roads.cpp).
void missionLoadStaticHash(uint32_t hash, bool firstLoad);
void missionLoadRoadHash(uint32_t hash);
void missionLoadRoadArcs(uint32_t hash);
void missionLoadRoadRoutes(uint32_t map);
// Whether a layer is one of the current mission's.
bool missionHasLayer(uint32_t layer);
// A zero-filled table of mission memory; null for size 0; a failed or
// oversized allocation is the fatal error given.
void* missionNewTable(uint64_t size, const char* allocError);
// The cells of a static or road hash and the tables they fill.
struct PatchCells {
  const char* where;
  const char* emptyError;  // the fatal error of a patch without items
  uint32_t cells;
  bool patchWord;          // static patches carry a word after x and y
  uint32_t patchCapacity;  // patch entries allocated
  PatchBucket* buckets;
  PatchEntry* entries;
  uint8_t* bits;
};
// Reads the cells: readItem reads one item after its layer word, given the
// index the item gets if kept, and says whether it was kept. A patch that
// kept an item gets its entry (first item | count << 16) and its bit; a
// cell counts its kept patches only.
void missionReadPatchCells(const PatchCells& cells,
                           const std::function<bool(uint32_t layer, uint32_t index)>& readItem);
// The route record of a route handle, or null for a route not loaded.
const uint32_t* missionRouteRecord(uint32_t handle);
// Forgets the renderer's, clouds' and terrain-support pointers into the
// mission's memory, which _missionClean frees.
void missionForgetLandscape(void);
