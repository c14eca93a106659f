// InstantTransportAction: the generator of enemy transport aircraft. A
// transport takes off from an ILS beacon near the anchor bound for another
// beacon, or appears at a ring point far round the anchor bound for a
// beacon; it is cleared for take-off at once.
#include "engine/ai/plane.h"
#include "engine/objects/collision.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "theatres/instant_support.h"
#include "theatres/script_classes.h"

namespace {

// Runs the same two-step cycle as a scan and a later decision: one tick requests the area scan,
// its hits count aircraft and list players, and the next tick may spawn. Beacons are listed in
// PostCreate and serve as starts and as destinations. They share one node pool with the players,
// so Setup must build it first and any rebuild empties both lists. A spawn prefers a beacon that
// accepts a claim and falls back to a ring point when no start and destination pair is found.
constexpr int32_t kSearchRange = 8388608;
constexpr uint16_t kSearchKinds = 0x50;  // fixed-wing aircraft, bombers and transports
constexpr int32_t kBeaconReach = 7864320;
constexpr int32_t kBeaconPlayerReach = 524288;
constexpr int32_t kDestinationApart = 131072;
// Used twice in the fallback, as the distance of the ring points from the anchor and as the
// distance players must keep from them.
constexpr int32_t kRingReach = 3932160;
constexpr uint8_t kBeaconKind = 14;

uint16_t bomberClassId = 0xFFFF;

InstantTankActionData& Me() { return *static_cast<InstantTankActionData*>(missionMyData()); }

void Reset(InstantTankActionData& me) {
  instantPoolBuild(&me.nodes, &me.freeNodes, INSTANT_TRANSPORT_POOL);
  me.players = me.places = nullptr;
  me.near = me.placeCount = me.playersNear = 0;
  // Reads the interval, so that has to be set before the call. The first search waits the full
  // interval, with no random phase.
  me.countdown = instantSearchTicks(me.interval);
}

OM_Word InstantTransportAction_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptResetHead();
  groupClear(&me.members);
  // Setup frees the old pool through these pointers, so they have to be null before it first runs.
  me.nodes = me.freeNodes = me.players = me.places = nullptr;
  me.anchor = OM_NO_OBJECT;
  me.interval = me.mostNear = me.searchPending = me.countdown = 0;
  me.near = me.placeCount = me.playersNear = 0;
  return 1;
}

OM_Word InstantTransportAction_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantReadGeneratorBlock(block, fromMission, &me.members, &me.interval, &me.mostNear, &me.anchor);
  me.searchPending = 0;
  Reset(me);
  return 0;
}

int32_t IsBeacon(const OM_HeapEntry* entry) {
  // A heap entry can be without data, so this is tested before the object inside it is looked at.
  const GameObject3D* o = entry->data ? OM_Object3DOf(entry->data) : nullptr;
  return o && (o->kind & OBJ_KIND_MASK) == kBeaconKind;
}

OM_Word InstantTransportAction_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  const ObjectId first = idGetNextObject_(OM_NO_OBJECT, IsBeacon);
  ObjectId beacon = first;
  // Pushing goes to the front, so the list holds the beacons in reverse order of the search.
  // Coming back to the first beacon ends the walk, which keeps any from being listed twice.
  while (beacon != OM_NO_OBJECT && instantListPush(&me.places, &me.freeNodes, beacon)) {
    ++me.placeCount;
    beacon = idGetNextObject_(beacon, IsBeacon);
    if (beacon == first) break;
  }
  return 0;
}

OM_Word InstantTransportAction_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  if (!out) return 0;
  if (code == INSTANT_ANCHOR) {
    *reinterpret_cast<ObjectId*>(out) = me.anchor;
    return 1;
  }
  if (code == INSTANT_GENERATOR_ENTRY) {
    const auto& entry = *reinterpret_cast<const InstantSpawnEntry*>(out);
    me.mostNear = static_cast<int32_t>(entry.mostNear);
    me.interval = static_cast<int32_t>(entry.interval);
    // The new interval is stored first because the countdown is derived from it. The beacon list
    // is emptied as well, so PostCreate has to run after this command to fill it.
    Reset(me);
    return 1;
  }
  return 0;
}

OM_Word InstantTransportAction_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  if (hit->kind & OBJ_KIND_PLAYER) {
    // Beacons took their nodes from the same pool in PostCreate, so a player is listed only while
    // nodes are left.
    if (!instantListPush(&me.players, &me.freeNodes, hit->owner)) return 0;
    ++me.playersNear;
  } else if (hit->kind & 0x06) {
    ++me.near;
  }
  return 0;
}

// Counts from the front of the list, starting at 0; an index past the end gives OM_NO_OBJECT.
ObjectId BeaconAt(const InstantTankActionData& me, int32_t index) {
  const InstantNode* n = me.places;
  while (n && index-- > 0) n = n->next;
  return n ? n->id : OM_NO_OBJECT;
}

// Both axes must exceed the limit: beacons 200000 apart in x but only 100000 apart in z do not
// pass.
bool Apart(const GameObject3D* a, const GameObject3D* b) {
  const int64_t dx = int64_t{a->object.x} - b->object.x, dz = int64_t{a->object.z} - b->object.z;
  return (dx < 0 ? -dx : dx) > kDestinationApart && (dz < 0 ? -dz : dz) > kDestinationApart;
}

// A claimed beacon near the anchor and a destination beacon well apart from
// it.
bool BeaconStart(InstantTankActionData& me, const GameObject3D* anchor, ObjectId* start, ObjectId* destination) {
  // A route needs two different beacons.
  if (me.placeCount <= 1) return false;
  ObjectId candidates[INSTANT_TRANSPORT_POOL];
  int32_t count = 0;
  for (const InstantNode* n = me.places; n && count < INSTANT_TRANSPORT_POOL; n = n->next) {
    const GameObject3D* o = scriptObject3DOf(n->id);
    if (!o) continue;
    const int64_t dx = int64_t{o->object.x} - anchor->object.x, dz = int64_t{o->object.z} - anchor->object.z;
    if ((dx < 0 ? -dx : dx) > kBeaconReach || (dz < 0 ? -dz : dz) > kBeaconReach) continue;
    // Only the start is kept away from players; the destination is chosen without this test.
    if (instantPlayerNear(me.players, o->object.x, o->object.z, kBeaconPlayerReach)) continue;
    candidates[count++] = n->id;
  }
  if (count == 0) return false;
  const int32_t from = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const ObjectId candidate = candidates[(from + i) % count];
    // A beacon that refuses the claim is passed over, as another candidate may still accept.
    if (!missionSend(candidate, OMSlot::Claim)) continue;
    const GameObject3D* s = scriptObject3DOf(candidate);
    if (!s) continue;
    // A random first index with wrap-round tests each listed beacon once: with 4 beacons and a
    // first of 2 the order is 2, 3, 0, 1.
    const int32_t first = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(me.placeCount));
    for (int32_t k = 0; k < me.placeCount; ++k) {
      const ObjectId d = BeaconAt(me, (first + k) % me.placeCount);
      // The start itself and beacons without a 3D object are skipped as destinations.
      const GameObject3D* o = d == candidate ? nullptr : scriptObject3DOf(d);
      if (o && Apart(s, o)) {
        *start = candidate;
        *destination = d;
        return true;
      }
    }
  }
  return false;
}

void TrySpawn(InstantTankActionData& me, const GameObject3D* anchor) {
  ObjectId start = OM_NO_OBJECT, destination = OM_NO_OBJECT;
  int32_t at[3] = {};
  uint32_t angles[3] = {};
  const bool beacon = BeaconStart(me, anchor, &start, &destination);
  if (beacon) {
    // BeaconStart has resolved this id to an object before returning true, which is why the
    // pointer is used without a test.
    const GameObject3D* s = scriptObject3DOf(start);
    at[0] = s->object.x;
    at[1] = s->object.y;
    at[2] = s->object.z;
    // The low 16 bits are widened with their sign, so 0xC000 becomes 0xFFFFC000, which is -16384,
    // and not 49152.
    angles[0] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s->object.pitch)));
    angles[1] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s->object.yaw)));
    angles[2] = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(s->object.roll)));
  } else {
    if (me.placeCount == 0) return;
    destination = BeaconAt(me, static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(me.placeCount)));
    const int32_t centre[3] = {anchor->object.x, anchor->object.y, anchor->object.z};
    // Water is accepted here, unlike for ground vehicles. The ring search sets only x and z, so
    // the height is worked out afterwards from the terrain at that point, and the angles stay 0.
    if (!instantRingPoint(centre, kRingReach, me.players, kRingReach, false, &at[0], &at[2])) return;
    at[1] = HeightAt(at[0], at[2]) - 65536;
  }
  // Words past the ones set read as 0 for a class that reads more.
  uint32_t block[32] = {255, OM_NO_OBJECT, destination, 0, static_cast<uint32_t>(at[0]), static_cast<uint32_t>(at[1]),
                        static_cast<uint32_t>(at[2]), angles[0], angles[1], angles[2], me.head.owner,
                        beacon ? start : destination, OM_NO_OBJECT, beacon ? 6u : 4u, 0, 0,
                        planeShapeHandle_("C130_1.3DW"), 100000};
  ObjectId unit = instantSpawn(bomberClassId, block);
  if (unit == OM_NO_OBJECT) return;
  // Sent in both cases, whether the aircraft starts at a beacon or at a ring point.
  missionSend(unit, OMSlot::TakeOffMessage);
  missionSend(me.head.owner, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&unit));
}

OM_Word InstantTransportAction_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  const GameObject3D* anchor = scriptObject3DOf(me.anchor);
  if (!anchor) {
    OM_DelayKillMe_(missionMyId(), 0);
    return 0;
  }
  const int32_t pending = me.searchPending;
  me.searchPending = 0;
  if (pending) {
    // Being below the limit is tested first, so the owner is not asked when enough aircraft are
    // near. A mostNear of 0 therefore never spawns.
    if (me.near < me.mostNear && missionSend(me.head.owner, OMSlot::Command, INSTANT_MAY_SPAWN)) TrySpawn(me, anchor);
  } else if (me.countdown < 0 && instantSearchTicks(me.interval) > 0) {
    lookInAreaForTypesEx_(&anchor->object.x, missionMyId(), nullptr, kSearchRange, kSearchKinds, nullptr);
    // Returning the players' nodes makes room for the new hits while the beacons keep theirs. The
    // hits must come in after this point, or they would be wiped here.
    instantListRelease(&me.players, &me.freeNodes);
    me.playersNear = me.near = 0;
    me.searchPending = 1;
    me.countdown = instantSearchTicks(me.interval);
  }
  // Runs on the pending tick too, so the interval is measured from one scan to the next and not
  // from the spawn decision.
  --me.countdown;
  return 0;
}

OM_Word InstantTransportAction_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantTankActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantPoolFree(&me.nodes, &me.freeNodes);
  // The lists own no memory of their own; their nodes went with the array.
  me.players = me.places = nullptr;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&InstantTransportActionClass);
  OM_Handler* h = InstantTransportActionClass.handlers;
  h[OMSlot::Create] = InstantTransportAction_Create;
  h[OMSlot::Setup] = InstantTransportAction_Setup;
  h[OMSlot::PostCreate] = InstantTransportAction_PostCreate;
  h[OMSlot::Command] = InstantTransportAction_Command;
  h[OMSlot::AreaScanHit] = InstantTransportAction_AreaScanHit;
  h[OMSlot::AI] = InstantTransportAction_AI;
  h[OMSlot::Kill] = InstantTransportAction_Kill;
  // The class id is filled in through its address and holds 0xFFFF until then.
  OM_GetClassRef_(&bomberClassId, "TyvBomber");
}

}  // namespace

ObjectClass InstantTransportActionClass = {
    .name = "InstantTransportAction", .size = sizeof(InstantTankActionData), .flags = 0, .init = Init};
