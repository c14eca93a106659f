// The static objects and the road routes of a mission, and the mission save
// that carries the static objects' state from one mission to the next.
//
// Static objects of the mission's layers are created into the renderer's
// static list, grouped by patch and cell as the static hash gives them. A
// static object's set-up block starts with a 32-bit handle, its index in the
// static list, and a route's set-up block ends with the route's handle, its
// index in the route table: set-up blocks hold 32-bit words only.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/objects/collision.h"
#include "engine/objects/object_refs.h"
#include "platform/msgbox.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"
#include "theatres/mission_script.h"

namespace {

std::string SaveName(int32_t number) { return std::string(mission.baseName ? mission.baseName : "") + std::to_string(number) + ".dmg"; }

// The save written after the previous mission, read as far as it is whole:
// once a read falls short, the objects after it keep the mission file's
// parameters.
class SaveFile {
 public:
  explicit SaveFile(std::FILE* f) : f_(f) {}
  ~SaveFile() {
    if (f_) std::fclose(f_);
  }
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool Open() const { return f_ != nullptr; }
  void Close() {
    if (f_) std::fclose(f_);
    f_ = nullptr;
  }
  bool U32(uint32_t* v) {
    uint8_t b[4];
    if (!f_ || std::fread(b, 4, 1, f_) != 1) return Fail();
    *v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  }
  bool Bytes(void* out, uint32_t count) { return (f_ && std::fread(out, 1, count, f_) == count) || Fail(); }
  bool Skip(uint64_t count) {
    while (count > 0) {
      uint8_t b[256];
      const uint32_t n = count < sizeof b ? static_cast<uint32_t>(count) : uint32_t{sizeof b};
      if (!Bytes(b, n)) return false;
      count -= n;
    }
    return true;
  }
  // Bytes left after the current position.
  uint64_t Left() const {
    const long at = std::ftell(f_);
    std::fseek(f_, 0, SEEK_END);
    const long end = std::ftell(f_);
    std::fseek(f_, at, SEEK_SET);
    return at < 0 || end < at ? 0 : static_cast<uint64_t>(end - at);
  }

 private:
  bool Fail() {
    Close();
    return false;
  }
  std::FILE* f_;
};

// The layers the save lists; an empty list when there is no whole save.
struct SaveLayers {
  uint32_t count = 0;
  uint32_t* layers = nullptr;
  ~SaveLayers() { missionFree(layers); }
  bool Has(uint32_t layer) const {
    for (uint32_t i = 0; i < count; ++i)
      if (layers[i] == layer) return true;
    return false;
  }
};

void ReadSaveLayers(SaveFile& save, SaveLayers& out) {
  uint32_t count = 0;
  if (!save.U32(&count)) return;
  if (uint64_t{count} * 4 > save.Left()) {
    save.Close();  // a list longer than the save: nothing of it is trusted
    return;
  }
  if (count == 0) return;
  out.layers = static_cast<uint32_t*>(missionAlloc(count * 4));
  if (!out.layers) {
    save.Close();
    missionFatalError("missionLoadStaticHash: Can't allocate layers data from the save file");
  }
  out.count = count;
  for (uint32_t i = 0; i < count; ++i)
    if (!save.U32(&out.layers[i])) out.count = 0;
}

// The saved words of one static object over the first of its parameter
// words. A record longer than the object's parameters is cut to them and
// its rest skipped.
void RestoreSaved(SaveFile& save, uint8_t* parameters, uint32_t parameterBytes) {
  uint32_t k = 0;
  if (!save.U32(&k) || k == 0) return;
  const uint32_t words = k < parameterBytes / 4 ? k : parameterBytes / 4;
  uint32_t saved[64];
  for (uint32_t done = 0; done < words;) {
    const uint32_t n = words - done < 64 ? words - done : 64;
    if (!save.Bytes(saved, n * 4)) return;
    std::memcpy(parameters + done * 4, saved, n * 4);
    done += n;
  }
  save.Skip(uint64_t{k - words} * 4);
}

// Reads one static object's record, creates it and queues it for set-up
// with its block: its handle, then its parameter bytes (the saved words
// over them when the save has its layer).
void missionLoadStaticObject(uint32_t referenced, uint32_t staticIndex, SaveFile* save) {
  const char* where = "missionLoadStaticObject";
  const uint32_t reference = missionReadU32(where);
  const uint32_t classNumber = missionReadU32(where);
  const uint32_t active = missionReadU32(where);
  const uint32_t length = missionReadCount(where, 1);
  if (classNumber >= mission.classCount) missionFatalError("missionLoadStaticObject: Use of undefined class");
  // The create word tells a class with a create-with-parameters handler
  // whether the mission refers to the object (0) or not (1).
  const uintptr_t unreferenced = referenced ? 0 : 1;
  const ObjectId id = OM_idCreateObjectEx_(mission.classTable[classNumber], reinterpret_cast<void*>(unreferenced), 0);
  if (id == OM_NO_OBJECT) missionFatalError("missionLoadStaticObject: Can't create object! (1)");
  if (referenced) OM_bCreateObjectRef_(reference, id);
  auto* node = static_cast<MissionQueueNode*>(missionAlloc(sizeof(MissionQueueNode)));
  if (!node) missionFatalError("missionLoadStaticObject: Can't create object! (2)");
  uint8_t* block = missionNewBlock(4 + length);
  if (!block) {
    missionFree(node);
    missionFatalError("missionLoadStaticObject: Can't create object! (3)");
  }
  std::memcpy(block, &staticIndex, 4);
  *node = {id, block, active, mission.queue, length};
  mission.queue = node;
  missionReadBytes(where, block + 4, length);
  if (save && save->Open()) RestoreSaved(*save, block + 4, length);
}

}  // namespace

void missionLoadStaticHash(uint32_t hash, bool firstLoad) {
  const char* where = "missionLoadStaticHash";
  const uint32_t at = missionTell();
  missionSeek(where, mission.staticHashes[hash]);
  RendererModuleLinks& r = missionRendererLinks;
  missionReadU32(where);
  const uint32_t gridX = missionReadU32(where), gridY = missionReadU32(where);
  const uint32_t cells = missionReadCount(where, 4);
  if (firstLoad) {
    uint64_t objects = 0;
    for (uint32_t layer = 0; layer < mission.layerCount; ++layer) {
      const uint32_t count = missionReadU32(where);
      if (missionHasLayer(layer)) objects += count;
    }
    // A static entry takes at least 24 bytes of the file.
    if (objects * 24 > mission.fileSize) missionFatalError(where, "Count larger than the file");
    *r.staticObjectCount = static_cast<int32_t>(objects);
    *r.objectHashXMultiplier = static_cast<uint16_t>(gridX);
    *r.objectHashZMultiplier = static_cast<uint16_t>(gridY);
    *r.objectBucketCount = static_cast<int32_t>(cells);
  } else {
    missionSkip(where, mission.layerCount * 4);
  }
  const uint32_t patches = missionReadU32(where);
  // A patch takes at least 20 bytes of the file.
  if (uint64_t{patches} * 20 > mission.fileSize) missionFatalError(where, "Count larger than the file");
  if (firstLoad) {
    *r.objectBuckets = static_cast<PatchBucket*>(missionNewTable(
        uint64_t{cells} * sizeof(PatchBucket), "missionLoadStaticHash: Can't allocate memory for static hash table"));
    *r.objectEntries = static_cast<PatchEntry*>(
        missionNewTable(uint64_t{patches} * sizeof(PatchEntry), "missionLoadStaticHash: Can't allocate static object patch list"));
    *r.staticObjects = static_cast<GameObject3D*>(missionNewTable(uint64_t(*r.staticObjectCount) * sizeof(GameObject3D),
                                                           "missionLoadStaticHash: Can't allocate the static object list"));
    mission.staticPatchCapacity = patches;
  }
  // A reload fills the tables of the first load: never past what they hold.
  const uint32_t cellCapacity = static_cast<uint32_t>(*r.objectBucketCount);
  const uint32_t objectCapacity = static_cast<uint32_t>(*r.staticObjectCount);
  if (cells > cellCapacity) missionFatalError(where, "More cells than counted");
  std::memset(r.staticPatchBits, 0, RENDERER_PATCH_BITS_BYTES);

  SaveFile save(missionOpenFile(SaveName(mission.missionNumber).c_str(), "rb"));
  SaveLayers saved;
  ReadSaveLayers(save, saved);

  const PatchCells table = {where, "missionLoadStaticHash: Error whilst reading static hash table", cells, true,
                            mission.staticPatchCapacity, *r.objectBuckets, *r.objectEntries, r.staticPatchBits};
  missionReadPatchCells(table, [&](uint32_t layer, uint32_t index) {
    if (!missionHasLayer(layer)) {
      missionSkip(where, 16);
      missionSkip(where, missionReadU32(where));
      return false;
    }
    if (index >= objectCapacity) missionFatalError(where, "More static objects than counted");
    const uint32_t referenced = missionReadU32(where);
    missionLoadStaticObject(referenced, index, saved.Has(layer) ? &save : nullptr);
    return true;
  });
  missionSeek(where, at);
}

namespace {

// Hands a route to one of its two objects: {the other object, whether it is
// the first, the route's handle}.
void GiveRoute(ObjectId to, ObjectId other, uint32_t first, uint32_t handle) {
  uint8_t* block = missionNewBlock(12);
  if (!block) missionFatalError("missionLoadRoadRoutes", "Memory allocation failure");
  const uint32_t words[3] = {other, first, handle};
  std::memcpy(block, words, sizeof words);
  missionSend(to, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  missionFreeBlock(block);
  const OM_HeapEntry& entry = missionOMLinks.handlerHeap[missionHeapIndexOf(to)];
  if (entry.objectClass->flags & OCF_COLLIDABLE)
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(entry.data)));
}

}  // namespace

void missionLoadRoadRoutes(uint32_t map) {
  const char* where = "missionLoadRoadRoutes";
  while (MissionRoute* route = mission.routes) {
    mission.routes = route->next;
    missionFree(route);
  }
  const uint32_t at = missionTell();
  missionSeek(where, mission.roadRoutes[map]);
  const uint32_t count = missionReadCount(where, 12);
  MissionRoute** tail = &mission.routes;
  for (uint32_t i = 0; i < count; ++i) {
    const ObjectId a = OM_idGetObjectFromRef_(missionReadU32(where));
    const ObjectId b = OM_idGetObjectFromRef_(missionReadU32(where));
    const uint32_t points = missionReadCount(where, 8);
    if (a == OM_NO_OBJECT || b == OM_NO_OBJECT) {
      missionSkip(where, points * 8);  // the next route follows its points
      continue;
    }
    auto* route = static_cast<MissionRoute*>(missionAlloc(sizeof(MissionRoute) + 4 + points * 8));
    if (!route) missionFatalError(where, "Memory allocation failure");
    route->record = reinterpret_cast<uint32_t*>(route + 1);
    route->next = nullptr;
    route->handle = i;
    route->record[0] = points;
    missionReadBytes(where, route->record + 1, points * 8);
    *tail = route;
    tail = &route->next;
    GiveRoute(a, b, 1, i);
    GiveRoute(b, a, 0, i);
  }
  missionSeek(where, at);
}

const uint32_t* missionRouteRecord(uint32_t handle) {
  for (const MissionRoute* r = mission.routes; r; r = r->next)
    if (r->handle == handle) return r->record;
  return nullptr;
}

extern "C" {

void missionSave_(void) {
  std::FILE* f = mission.baseName ? missionOpenFile(SaveName(mission.missionNumber + 1).c_str(), "wb") : nullptr;
  if (!f) {
    MessageBoxA(nullptr, "missionSave: Could not open the mission save file.", "Error", MB_OK);
    return;
  }
  auto u32 = [f](uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  u32(mission.missionLayerCount);
  for (uint32_t i = 0; i < mission.missionLayerCount; ++i) u32(mission.missionLayers[i]);
  const RendererModuleLinks& r = missionRendererLinks;
  GameObject3D* statics = *r.staticObjects;
  for (int32_t i = 0; statics && i < *r.staticObjectCount; ++i)
    missionSend(statics[i].owner, OMSlot::Save, reinterpret_cast<OM_Word>(&statics[i]), reinterpret_cast<OM_Word>(f));
  std::fclose(f);
  OM_SaveStringRefs_();
}

}  // extern "C"
