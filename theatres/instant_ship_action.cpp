// InstantShipAction: the generator of enemy ships. A search finds the
// generation points round the anchor; their own AI runs once; then a ship
// starts at a point away from the players that accepts it and sails for
// another.
#include "engine/objects/collision.h"
#include "pel/scene/maths.h"
#include "theatres/instant_support.h"
#include "theatres/mission.h"
#include "theatres/script_classes.h"

namespace {

// Spawns ships between generation points, spread over several ticks by a small state machine. AI
// asks for an area search, AreaScanHit sorts the players and points it reports into two lists,
// state 1 lets the points run their own AI, and state 2 asks the controller for a grant and tries
// to spawn. Both lists draw their nodes from one fixed pool, which is returned at each search and
// rebuilt when the settings change. A spawned ship is registered with the owning controller.
constexpr int32_t kSearchRange = 4194304;
constexpr uint16_t kSearchKinds = 0x212;
constexpr int32_t kPlayerKeepOff = 1048576;

uint16_t shipClassId = 0xFFFF;
uint16_t genPointClassId = 0xFFFF;

InstantShipActionData& Me() { return *static_cast<InstantShipActionData*>(missionMyData()); }

// Used by Setup and by a new generator entry. The list heads are dropped with the rebuild because
// their nodes belong to the old pool, and the countdown is taken afresh from the interval, which
// must therefore be set beforehand.
void Reset(InstantShipActionData& me) {
  instantPoolBuild(&me.nodes, &me.freeNodes, INSTANT_SHIP_POOL);
  me.players = me.points = nullptr;
  me.shipsNear = me.pointCount = me.playersNear = 0;
  me.countdown = instantSearchTicks(me.interval);
}

OM_Word InstantShipAction_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantShipActionData& me = Me();
  scriptResetHead();
  groupClear(&me.members);
  me.nodes = me.freeNodes = me.players = me.points = nullptr;
  me.anchor = OM_NO_OBJECT;
  me.interval = me.mostNear = me.state = me.countdown = 0;
  me.shipsNear = me.pointCount = me.playersNear = 0;
  return 1;
}

OM_Word InstantShipAction_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantShipActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantReadGeneratorBlock(block, fromMission, &me.members, &me.interval, &me.mostNear, &me.anchor);
  Reset(me);
  // The first two ticks find empty lists and spawn nothing; after them the countdown leads to the
  // first search.
  me.state = 1;
  return 0;
}

OM_Word InstantShipAction_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantShipActionData& me = Me();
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
    // The state is left alone: a pending attempt finds no points and TrySpawn gives up.
    Reset(me);
    return 1;
  }
  return 0;
}

bool IsGenerationPoint(ObjectId id) {
  const uint16_t heap = missionHeapIndexOf(id);
  // The index is checked before it is used, since the owner may no longer have a heap entry.
  return heap != OM_NULL_HEAP_INDEX && missionOMLinks.handlerHeap[heap].objectClass->id == genPointClassId;
}

OM_Word InstantShipAction_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  InstantShipActionData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  // Tested first, so a player never ends up among the points.
  if (hit->kind & OBJ_KIND_PLAYER) {
    if (!instantListPush(&me.players, &me.freeNodes, hit->owner)) return 0;
    ++me.playersNear;
  } else if ((hit->kind & 0x09) && IsGenerationPoint(hit->owner)) {
    // A point that gets no node is dropped uncounted. That keeps pointCount equal to the length of
    // the list, on which the draws in TrySpawn rely.
    if (!instantListPush(&me.points, &me.freeNodes, hit->owner)) return 0;
    ++me.pointCount;
  }
  return 0;
}

ObjectId PointAt(const InstantShipActionData& me, int32_t index) {
  // Index 0 is the head; an index past the end gives OM_NO_OBJECT.
  const InstantNode* n = me.points;
  while (n && index-- > 0) n = n->next;
  return n ? n->id : OM_NO_OBJECT;
}

void TrySpawn(InstantShipActionData& me) {
  // A route needs a start and a different destination.
  if (me.pointCount < 2) return;
  ObjectId candidates[INSTANT_SHIP_POOL];
  int32_t count = 0;
  for (const InstantNode* n = me.points; n && count < INSTANT_SHIP_POOL; n = n->next) {
    const GameObject3D* o = scriptObject3DOf(n->id);
    // Leaves out points whose object is gone and those too near a player. This limits the start
    // only; the destination is drawn from all points.
    if (o && !instantPlayerNear(me.players, o->object.x, o->object.z, kPlayerKeepOff)) candidates[count++] = n->id;
  }
  if (count == 0) return;
  // Asks the candidates in a ring from a random place: with count 3 and from 2 the order is 2, 0,
  // 1. It ends at the first that accepts the claim, so later ones are not claimed for nothing.
  const int32_t from = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(count));
  ObjectId start = OM_NO_OBJECT;
  for (int32_t i = 0; i < count && start == OM_NO_OBJECT; ++i)
    if (missionSend(candidates[(from + i) % count], OMSlot::Claim)) start = candidates[(from + i) % count];
  if (start == OM_NO_OBJECT) return;
  int32_t draw = static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(me.pointCount));
  ObjectId destination = PointAt(me, draw);
  // Takes the next point instead, wrapping at the end: with 4 points a draw of 3 becomes (3 + 1) %
  // 4 = 0.
  if (destination == start) destination = PointAt(me, (draw + 1) % me.pointCount);
  const GameObject3D* s = scriptObject3DOf(start);
  if (!s) return;
  // The ship reads one word more than the generator sets: 0, armed.
  const uint32_t block[13] = {255, OM_NO_OBJECT, destination, 0, static_cast<uint32_t>(s->object.x),
                              static_cast<uint32_t>(s->object.y), static_cast<uint32_t>(s->object.z), s->object.yaw,
                              me.head.owner, instantShapeRef("IOWA_1.3DW"), OM_NO_OBJECT, 6, 0};
  ObjectId unit = instantSpawn(shipClassId, block);
  // A failed spawn is not registered and so costs no budget.
  if (unit == OM_NO_OBJECT) return;
  missionSend(me.head.owner, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&unit));
}

OM_Word InstantShipAction_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantShipActionData& me = Me();
  scriptNoteSender();
  const GameObject3D* anchor = scriptObject3DOf(me.anchor);
  if (!anchor) {
    OM_DelayKillMe_(missionMyId(), 0);
    return 0;
  }
  const int32_t state = me.state;
  // Cleared up front, so a state lasts one tick unless it is set again below. A refused or failed
  // attempt therefore waits for the next search.
  me.state = 0;
  if (state != 0 && me.shipsNear < me.mostNear) {
    if (state == 1) {
      // Each point found takes one tick of its own before it is asked.
      for (const InstantNode* n = me.points; n; n = n->next) missionSend(n->id, OMSlot::AI);
      me.state = 2;
    } else if (missionSend(me.head.owner, OMSlot::Command, INSTANT_MAY_SPAWN)) {
      TrySpawn(me);
    }
  } else if (state == 0 && me.countdown < 0 && instantSearchTicks(me.interval) > 0) {
    lookInAreaForTypesEx_(&anchor->object.x, missionMyId(), nullptr, kSearchRange, kSearchKinds, nullptr);
    // Emptied after the search is asked for; the lists then hold only hits delivered later, with
    // the whole pool free for them.
    instantListRelease(&me.players, &me.freeNodes);
    instantListRelease(&me.points, &me.freeNodes);
    me.pointCount = me.playersNear = me.shipsNear = 0;
    me.state = 1;
    me.countdown = instantSearchTicks(me.interval);
  }
  // Runs on the search tick too. An interval of 10 ticks leaves 9 after that tick and -1 ten ticks
  // later, so the next search comes on the eleventh.
  --me.countdown;
  return 0;
}

OM_Word InstantShipAction_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantShipActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  // The player and point nodes go with the pool, so both heads are cleared and not released one by
  // one.
  instantPoolFree(&me.nodes, &me.freeNodes);
  me.players = me.points = nullptr;
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&InstantShipActionClass);
  OM_Handler* h = InstantShipActionClass.handlers;
  h[OMSlot::Create] = InstantShipAction_Create;
  h[OMSlot::Setup] = InstantShipAction_Setup;
  h[OMSlot::Command] = InstantShipAction_Command;
  h[OMSlot::AreaScanHit] = InstantShipAction_AreaScanHit;
  h[OMSlot::AI] = InstantShipAction_AI;
  h[OMSlot::Kill] = InstantShipAction_Kill;
  OM_GetClassRef_(&shipClassId, "TYVShip");
  // IsGenerationPoint compares against this id to tell generation points from other objects found.
  OM_GetClassRef_(&genPointClassId, "ShipGenPoint");
}

}  // namespace

ObjectClass InstantShipActionClass = {
    .name = "InstantShipAction", .size = sizeof(InstantShipActionData), .flags = 0, .init = Init};
