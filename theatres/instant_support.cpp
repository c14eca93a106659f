// The node pools, pacing, spawning and position tests of the instant-action
// controllers and generators.
#include "theatres/instant_support.h"

#include "engine/objects/collision.h"
#include "engine/objects/object_refs.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/memory.h"
#include "pel/scene/maths.h"
#include "theatres/mission.h"

// Supplies list nodes, timing, spawning and placement to generators. A pool is one array whose
// nodes sit on the free list or on a caller's list, and pushing, releasing and unlinking move them
// without allocating. Building frees the old array, so the heads passed in must be null or live,
// and the caller must drop its own lists afterwards. Timing rests on the current tick length, read
// anew at each call. The ring search uses the player test to choose a point, which a caller can
// put in the block it spawns from.
void instantPoolBuild(InstantNode** nodes, InstantNode** freeNodes, int32_t count) {
  instantPoolFree(nodes, freeNodes);
  if (count <= 0) return;
  auto* array = static_cast<InstantNode*>(pelMemTryAlloc(static_cast<uint32_t>(count) * sizeof(InstantNode)));
  if (!array) return;
  for (int32_t i = 0; i < count; ++i) array[i] = {OM_NO_OBJECT, i + 1 < count ? &array[i + 1] : nullptr};
  *nodes = array;
  *freeNodes = array;
}

void instantPoolFree(InstantNode** nodes, InstantNode** freeNodes) {
  if (*nodes) _pelMemFree(*nodes);
  *nodes = nullptr;
  *freeNodes = nullptr;
}

bool instantListPush(InstantNode** list, InstantNode** freeNodes, ObjectId id) {
  InstantNode* node = *freeNodes;
  if (!node) return false;
  *freeNodes = node->next;
  node->id = id;
  node->next = *list;
  *list = node;
  return true;
}

void instantListRelease(InstantNode** list, InstantNode** freeNodes) {
  while (InstantNode* node = *list) {
    *list = node->next;
    node->id = OM_NO_OBJECT;
    node->next = *freeNodes;
    *freeNodes = node;
  }
}

// Walking the links rather than the nodes lets the head be removed like any other node. The result
// is on no list, so the caller has to return it to the free list or the pool stays one short.
InstantNode* instantListUnlink(InstantNode** list, ObjectId id) {
  for (InstantNode** link = list; *link; link = &(*link)->next)
    if ((*link)->id == id) {
      InstantNode* node = *link;
      *link = node->next;
      node->next = nullptr;
      return node;
    }
  return nullptr;
}

int32_t instantListCount(const InstantNode* list) {
  int32_t n = 0;
  for (; list; list = list->next) ++n;
  return n;
}

int32_t instantTicksPerSecond(void) {
  const int32_t tick = *missionGameLink[0];
  // The tick length is in milliseconds and the division drops the remainder: 30 gives 33, and a
  // length above 1000 gives 0, which the pacing functions treat as no usable rate.
  return tick > 0 ? 1000 / tick : 0;
}

int32_t instantSearchTicks(int32_t interval) {
  const int32_t tps = instantTicksPerSecond();
  if (tps <= 0 || interval <= 0) return 0;
  const int64_t ticks = int64_t{tps} * interval;
  return ticks > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ticks);
}

int32_t instantThreshold(int32_t interval) {
  const int32_t ticks = instantSearchTicks(interval);
  // With 25 ticks per second and an interval of 10 this is 65535 / 250 = 262. Above 65535 ticks it
  // is 0, which still lets one draw in 65536 through; only -1 shuts the search off.
  return ticks > 0 ? 65535 / ticks : -1;
}

bool instantChanceSearch(int32_t threshold) {
  if (threshold < 0) return false;
  return static_cast<int32_t>(_pelRnd() & 0xFFFF) <= threshold;
}

bool instantIsLiving(ObjectId id) { return missionHeapIndexOf(id) != OM_NULL_HEAP_INDEX; }

void instantAddToCollision(ObjectId id) {
  const uint16_t heap = missionHeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX) return;
  const OM_HeapEntry& entry = missionOMLinks.handlerHeap[heap];
  if (entry.objectClass->flags & OCF_COLLIDABLE)
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(entry.data)));
}

ObjectId instantSpawn(uint16_t classId, const void* block) {
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  // Setup runs before the object enters collision or becomes active, so neither sees it without
  // the values of its block. Its answer is not checked.
  missionSend(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  instantAddToCollision(id);
  _OM_MakeActive(id);
  return id;
}

bool instantPlayerNear(const InstantNode* players, int32_t x, int32_t z, int32_t reach) {
  for (; players; players = players->next) {
    const GameObject3D* p = scriptObject3DOf(players->id);
    if (!p) continue;
    // Widened to 64 bits because the difference of two far-apart 32-bit positions can overflow.
    const int64_t dx = int64_t{p->object.x} - x, dz = int64_t{p->object.z} - z;
    if ((dx < 0 ? -dx : dx) < reach && (dz < 0 ? -dz : dz) < reach) return true;
  }
  return false;
}

bool instantRingPoint(const int32_t* centre, int32_t reach, const InstantNode* players, int32_t keepOff,
                      bool refuseWater, int32_t* x, int32_t* z) {
  const int32_t ring[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  int32_t valid[8][2];
  int32_t count = 0;
  for (const auto& r : ring) {
    const int32_t px = centre[0] + r[0] * reach, pz = centre[2] + r[1] * reach;
    if (instantPlayerNear(players, px, pz, keepOff)) continue;
    if (refuseWater && rendererIsSea_(px, pz)) continue;
    valid[count][0] = px;
    valid[count][1] = pz;
    ++count;
  }
  if (count == 0) return false;
  // Drawn among the points that passed, so one draw is enough and each of them has about the same
  // chance.
  const uint32_t pick = _pelRnd() % static_cast<uint32_t>(count);
  *x = valid[pick][0];
  *z = valid[pick][1];
  return true;
}

uint32_t instantShapeRef(const char* name) {
  const int32_t ref = OM_GetStringRef_(name);
  if (ref >= 0 && !OM_p_cGetStringFromRef_(ref)) OM_bCreateStringRef_(ref, name);
  return static_cast<uint32_t>(ref);
}

void instantReadGeneratorBlock(OM_Word block, OM_Word fromMission, ObjectGroup* members, int32_t* interval,
                               int32_t* mostNear, ObjectId* anchor) {
  // The reads consume the block in sequence, so their order is its layout. The anchor comes last
  // because it needs the group already read.
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  *interval = b.Int();
  *mostNear = b.Int();
  scriptReadGroup(b, members);
  scriptReadOwner(b);
  *anchor = groupFirstMember(members);
}
