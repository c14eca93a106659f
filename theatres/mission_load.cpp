// Mission loading: the exports the front end drives, the order in which a
// mission's parts are read and its objects created, set up and activated,
// and the recovery from fatal errors.
//
// A fatal error shows its box and throws MissionAbort, which the running
// export catches: it cleans up and returns its failure value. Nothing thrown
// leaves the library; objects created before the error stay with the object
// manager, whose clean-up frees them.
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/collision.h"
#include "engine/objects/neighbours.h"
#include "engine/objects/object_refs.h"
#include "pel/core/memory.h"
#include "pel/shape/remap.h"
#include "theatres/engine_links.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"
#include "theatres/mission_script.h"

namespace {

constexpr uint32_t kNightShade = 0x415E7D;

void Progress(MissionProgressFn progress, int32_t percent) {
  if (progress) progress(percent);
}

// Runs an export's body; false after a fatal error, once the loader is clean.
template <class Body>
bool Recover(Body&& body) {
  try {
    body();
    return true;
  } catch (...) {
    _missionClean();
    return false;
  }
}

// Keeps the sequential handle's position across a step.
struct KeepPosition {
  uint32_t at = missionTell();
  ~KeepPosition() { std::fseek(mission.file, static_cast<long>(at), SEEK_SET); }
};

// The object of a record's class; an unbound class name is an error.
ObjectId CreateObjectOfClass(const char* where, uint32_t classNumber, const char* createError) {
  if (classNumber >= mission.classCount || mission.classTable[classNumber] == 0xFFFF)
    missionFatalError(where, "Use of undefined class");
  const ObjectId id = _OM_idCreateObject(mission.classTable[classNumber]);
  if (id == OM_NO_OBJECT) missionFatalError(createError);
  return id;
}

void Push(ObjectId id, uint8_t* block, uint32_t active, const char* nodeError) {
  auto* node = static_cast<MissionQueueNode*>(missionAlloc(sizeof(MissionQueueNode)));
  if (!node) missionFatalError(nodeError);
  *node = {id, block, active, mission.queue};
  mission.queue = node;
}

// The mission record's head: map, hash and time-of-day indices, each checked
// against the tables it selects.
struct MissionHead {
  uint32_t map, hash, timeOfDay;
};
MissionHead ReadMissionHead(const char* where) {
  missionReadU32(where);
  MissionHead h;
  h.map = missionReadU32(where);
  h.hash = missionReadU32(where);
  h.timeOfDay = missionReadU32(where);
  if (h.map >= mission.mapCount || h.map >= mission.roadRouteCount) missionFatalError(where, "Map index out of range");
  if (h.hash >= mission.staticHashCount || h.hash >= mission.roadHashCount || h.hash >= mission.roadArcCount)
    missionFatalError(where, "Hash index out of range");
  if (h.timeOfDay >= mission.timeOfDayCount) missionFatalError(where, "Time of day index out of range");
  return h;
}

void SeekMission(const char* where, uint32_t number) { missionSeek(where, mission.missions[number]); }

// Seeks to a layer and reads its head: the count of its player entries.
uint32_t ReadLayerHead(const char* where, uint32_t layerIndex) {
  if (layerIndex >= mission.layerCount) missionFatalError(where, "Layer index out of range");
  missionSeek(where, mission.layers[layerIndex]);
  missionReadU32(where);
  return missionReadCount(where, 8 + 16);
}

// A player entry's length: at least the record's four words, within the file.
uint32_t ReadEntryLength(const char* where) {
  const uint32_t length = missionReadCount(where, 1);
  if (length < 16) missionFatalError(where, "Player entry too short");
  return length;
}

void FinishLoad() {
  OM_CreateIdRefTable_();
  OM_CleanObjectRefs_();
}

}  // namespace

namespace {

// Errors of one object record reader: its name and the texts of a failed
// creation, a failed queue node and a failed parameter block.
struct RecordErrors {
  const char* where;
  const char* create;
  const char* node;
  const char* block;
};

// Reads one object record, creates its object and queues it for set-up with
// its parameter block: the slot parameter first for a player, when the
// record has parameter bytes. 0xFFFF for the record that ends a list.
ObjectId LoadRecord(const RecordErrors& e, const uint32_t* slotParameter) {
  const uint32_t reference = missionReadU32(e.where);
  if (reference == 0) return OM_NO_OBJECT;
  const uint32_t classNumber = missionReadU32(e.where);
  const uint32_t active = missionReadU32(e.where);
  const uint32_t length = missionReadCount(e.where, 1);
  const ObjectId id = CreateObjectOfClass(e.where, classNumber, e.create);
  OM_bCreateObjectRef_(reference, id);
  uint8_t* block = nullptr;
  if (length) {
    const uint32_t head = slotParameter ? 4 : 0;
    block = missionNewBlock(head + length);
    if (!block) missionFatalError(e.block);
    if (slotParameter) std::memcpy(block, slotParameter, 4);
    missionReadBytes(e.where, block + head, length);
  }
  Push(id, block, active, e.node);
  return id;
}

}  // namespace

ObjectId missionLoadPlayer(uint32_t slotParameter) {
  static const RecordErrors errors = {"missionLoadPlayer", "missionLoadPlayer: Can't create object!",
                                      "missionLoadPlayer: Can't create object!",
                                      "missionLoadPlayer: Can't create object!"};
  return LoadRecord(errors, &slotParameter);
}

ObjectId missionLoadObject(void) {
  static const RecordErrors errors = {"missionLoadObject", "missionLoadObject: Can't create object! (1)",
                                      "missionLoadObject: Can't create object! (2)",
                                      "missionLoadObject: Can't create object! (3)"};
  return LoadRecord(errors, nullptr);
}

void missionLoadLayer(uint32_t layerIndex, MissionSlotTable* slots, uint32_t* slotCounter) {
  const char* where = "missionLoadLayer";
  KeepPosition keep;
  const uint32_t players = ReadLayerHead(where, layerIndex);
  for (uint32_t p = 0; p < players; ++p) {
    const uint32_t slot = *slotCounter;
    if (slot >= MISSION_MAX_SLOTS) missionFatalError(where, "Too many player slots");
    missionReadU32(where);  // the slot word is the front end's
    const uint32_t entryLength = ReadEntryLength(where);
    const uint32_t entryEnd = missionTell() + entryLength;
    ObjectId id = OM_NO_OBJECT;
    if (slots->active[slot]) {
      id = missionLoadPlayer(slots->parameter[slot]);
      if (id == OM_NO_OBJECT) missionFatalError("missionLoadLayer: Unable to create player");
      if (missionTell() > entryEnd) missionFatalError(where, "Player record longer than its entry");
      if (slot == slots->localSlot) mission.localPlayer = id;
    }
    missionSeek(where, entryEnd);
    slots->objectId[slot] = id;
    ++*slotCounter;
  }
  missionReadU32(where);
  while (missionLoadObject() != OM_NO_OBJECT) {
  }
}

void missionActivateObjects(void) {
  while (MissionQueueNode* node = mission.queue) {
    mission.queue = node->next;
    if (node->active) _OM_MakeActive(node->id);
    missionSend(node->id, OMSlot::Setup, reinterpret_cast<OM_Word>(node->block), 1);
    const OM_HeapEntry& entry = missionOMLinks.handlerHeap[missionHeapIndexOf(node->id)];
    if (entry.objectClass->flags & OCF_COLLIDABLE)
      _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(entry.data)));
    missionFreeBlock(node->block);
    missionFree(node);
  }
}

void missionLoadMission(int32_t number, MissionSlotTable* slots, MissionProgressFn progress) {
  const char* where = "missionLoadMission";
  KeepPosition keep;
  SeekMission(where, static_cast<uint32_t>(number));
  const MissionHead head = ReadMissionHead(where);
  const MissionTimeOfDay& tod = mission.timesOfDay[head.timeOfDay];
  mission.timeOfDay = head.timeOfDay;
  mission.startTime = (uint32_t{tod.hours} * 60 + tod.minutes) * 60000u;
  mission.missionLayerCount = missionReadCount(where, 4);
  if (mission.missionLayerCount) {
    mission.missionLayers = static_cast<uint32_t*>(missionAlloc(mission.missionLayerCount * 4));
    if (!mission.missionLayers) missionFatalError("missionLoadMission: Memory allocation failure");
  }
  Progress(progress, 10);
  for (uint32_t i = 0; i < mission.missionLayerCount; ++i) {
    mission.missionLayers[i] = missionReadU32(where);
    if (mission.missionLayers[i] >= mission.layerCount) missionFatalError(where, "Layer index out of range");
  }

  missionLoadMap(head.map, head.timeOfDay);
  missionLoadShapeTables(head.timeOfDay);
  missionLoadTableFiles();
  classInit_();
  missionRegisterClasses();
  missionBindClasses();
  smDestroySounds_();
  smLoadSoundClasses_();

  uint32_t slotCounter = 0;
  for (uint32_t i = 0; i < mission.missionLayerCount; ++i) missionLoadLayer(mission.missionLayers[i], slots, &slotCounter);
  Progress(progress, 20);
  missionLoadStaticHash(head.hash, true);
  Progress(progress, 30);
  missionLoadRoadHash(head.hash);
  Progress(progress, 40);
  Progress(progress, 50);
  missionLoadRoadArcs(head.hash);
  Progress(progress, 60);
  missionLoadRoadRoutes(head.map);
  Progress(progress, 70);
  missionActivateObjects();
  Progress(progress, 80);
  if (tod.night) PELMODULATEALLSHAPES(kNightShade);
  // The time of day's palette comes with the landscape; until it is read the
  // shapes keep the colours they were loaded with.
  Progress(progress, 90);
  FinishLoad();
}

void missionGetLayerSlots(uint32_t layerIndex, MissionInfoEntry* entry) {
  const char* where = "missionGetLayerSlots";
  KeepPosition keep;
  const uint32_t players = ReadLayerHead(where, layerIndex);
  for (uint32_t p = 0; p < players; ++p) {
    if (entry->slotCount >= MISSION_MAX_SLOTS) missionFatalError(where, "Too many player slots");
    MissionSlotEntry& slot = entry->slots[entry->slotCount++];
    slot.slotWord = missionReadU32(where);
    const uint32_t entryLength = ReadEntryLength(where);
    slot.parameterLength = entryLength - 12;
    slot.parameterOffset = missionTell() + 12;
    missionSkip(where, entryLength);
  }
}

void missionGetMissionInfo(uint32_t number, MissionInfoEntry* entry) {
  const char* where = "missionGetMissionInfo";
  KeepPosition keep;
  SeekMission(where, number);
  missionSkip(where, 16);
  const uint32_t layerCount = missionReadCount(where, 4);
  if (layerCount > MISSION_MAX_SLOTS) missionFatalError(where, "Too many layers");
  uint32_t layers[MISSION_MAX_SLOTS];
  for (uint32_t i = 0; i < layerCount; ++i) layers[i] = missionReadU32(where);
  for (uint32_t& w : entry->words) w = missionReadU32(where);
  for (uint32_t i = 0; i < layerCount; ++i) missionGetLayerSlots(layers[i], entry);
}

extern "C" {

ObjectId _missionLoad(const char* misFile, int32_t missionNumber, MissionSlotTable* slots,
                      MissionProgressFn progress, int32_t textureMode) {
  Progress(progress, 0);
  mission.localPlayer = OM_NO_OBJECT;
  _missionClean();
  const bool loaded = Recover([&] {
    mission.missionNumber = missionNumber;
    mission.textureMode = textureMode;
    missionLoadHeader(misFile);
    if (missionNumber < 0 || static_cast<uint32_t>(missionNumber) >= mission.missionCount)
      missionFatalError("missionLoad: Invalid mission number specified");
    missionLoadMission(missionNumber, slots, progress);
  });
  if (!loaded) return OM_NO_OBJECT;
  Progress(progress, 100);
  return mission.localPlayer;
}

ObjectId _missionReloadMission(MissionSlotTable* slots, MissionProgressFn progress) {
  Progress(progress, 0);
  mission.localPlayer = OM_NO_OBJECT;
  const bool loaded = Recover([&] {
    const char* where = "missionReloadMission";
    if (!mission.file) missionFatalError(where, "No mission loaded");
    smDestroySounds_();
    smLoadSoundClasses_();
    KeepPosition keep;
    SeekMission(where, static_cast<uint32_t>(mission.missionNumber));
    missionReadU32(where);
    const uint32_t map = missionReadU32(where);
    Progress(progress, 10);
    const uint32_t hash = missionReadU32(where);
    Progress(progress, 20);
    missionReadU32(where);
    Progress(progress, 30);
    const uint32_t layerCount = missionReadU32(where);
    Progress(progress, 40);
    missionSkip(where, layerCount * 4);
    Progress(progress, 50);
    uint32_t slotCounter = 0;
    for (uint32_t i = 0; i < mission.missionLayerCount; ++i)
      missionLoadLayer(mission.missionLayers[i], slots, &slotCounter);
    Progress(progress, 60);
    missionLoadStaticHash(hash, false);
    Progress(progress, 70);
    missionLoadRoadRoutes(map);
    Progress(progress, 80);
    missionActivateObjects();
    Progress(progress, 90);
    FinishLoad();
  });
  if (!loaded) return OM_NO_OBJECT;
  Progress(progress, 100);
  return mission.localPlayer;
}

int32_t missionGetFileInfo_(const char* misFile, MissionFileInfo* info) {
  return Recover([&] {
    const char* where = "missionGetFileInfo";
    _missionClean();
    info->missionCount = 0;
    for (MissionInfoEntry& e : info->missions) e.slotCount = 0;
    missionOpenSequential(misFile, "missionGetFileInfo: Can't open the specified file");
    missionReadU32(where);
    for (;;) {
      const int c = std::fgetc(mission.file);
      if (c == EOF) missionFatalError(where, "Header text without its end");
      if (c == 0) break;
    }
    info->missionCount = missionReadU32(where);
    if (info->missionCount == 0) missionFatalError("missionGetFileInfo: .MIS file contains on missions!");
    if (info->missionCount > MISSION_MAX_MISSIONS)
      missionFatalError("missionGetFileInfo: File contains to many missions");
    mission.missionCount = info->missionCount;
    mission.missions =
        missionReadOffsets(where, mission.missionCount, "missionGetFileInfo: Can't allocate mission table!");
    mission.layerCount = missionReadCount(where, 4);
    mission.layers = missionReadOffsets(where, mission.layerCount, "missionGetFileInfo: Can't allocate layers table");
    for (uint32_t& w : info->header) w = missionReadU32(where);
    for (uint32_t i = 0; i < mission.missionCount; ++i) missionGetMissionInfo(i, &info->missions[i]);
    _missionClean();
  }) ? 1 : 0;
}

int32_t _missionChangeTextures(int32_t textureMode) {
  mission.textureMode = textureMode;
  return textureMode;
}

void _missionClean(void) {
  if (mission.file) std::fclose(mission.file);
  if (mission.slice) std::fclose(mission.slice);
  missionForgetLandscape();
  _pelMemFreeArea(MISSION_AREA);
  // Everything below lived in the area; the texture mode, the mission number
  // and the start time stay for the next load and the renderer.
  const int32_t textureMode = mission.textureMode;
  const int32_t number = mission.missionNumber;
  const uint32_t startTime = mission.startTime;
  const ObjectId localPlayer = mission.localPlayer;
  mission = {};
  mission.textureMode = textureMode;
  mission.missionNumber = number;
  mission.startTime = startTime;
  mission.localPlayer = localPlayer;
  OM_CleanStringRefs_();
}

}  // extern "C"
