// The shared core of the helicopter and aircraft generators.
#include "theatres/instant_air_core.h"

#include "engine/objects/collision.h"
#include "pel/fill/terrain.h"
#include "theatres/instant_support.h"

namespace {

// Twice the ring's reach, so a unit placed at a ring point starts well inside the area that later
// searches count.
constexpr int32_t kSearchRange = 4194304;
constexpr int32_t kRingReach = 2097152;
constexpr int32_t kPlayerKeepOff = 32;

InstantAirActionData& Me() { return *static_cast<InstantAirActionData*>(missionMyData()); }

OM_Word Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantAirActionData& me = Me();
  scriptResetHead();
  groupClear(&me.members);
  me.nodes = me.freeNodes = me.players = nullptr;
  me.anchor = OM_NO_OBJECT;
  me.interval = me.mostNear = me.othersNear = me.playersNear = 0;
  me.threshold = -1;
  me.searchPending = 0;
  return 1;
}

// Needs me.interval already set, since the threshold is derived from it. It leaves searchPending
// alone, so a search already pending is then judged with zero counts.
void Reset(InstantAirActionData& me) {
  me.threshold = instantThreshold(me.interval);
  // The players list lives in the pool: a new pool starts it empty.
  instantPoolBuild(&me.nodes, &me.freeNodes, INSTANT_AIR_POOL);
  me.players = nullptr;
  me.othersNear = me.playersNear = 0;
}

OM_Word Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantAirActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantReadGeneratorBlock(block, fromMission, &me.members, &me.interval, &me.mostNear, &me.anchor);
  Reset(me);
  me.searchPending = 1;  // the first tick may spawn at once
  return 0;
}

OM_Word Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantAirActionData& me = Me();
  scriptNoteSender();
  if (!out) return 0;
  if (code == INSTANT_ANCHOR) {
    *reinterpret_cast<ObjectId*>(out) = me.anchor;
    return 1;
  }
  // Here out points to input: the ceiling and interval are read from it and nothing is written
  // back.
  if (code == INSTANT_GENERATOR_ENTRY) {
    const auto& entry = *reinterpret_cast<const InstantSpawnEntry*>(out);
    me.mostNear = static_cast<int32_t>(entry.mostNear);
    me.interval = static_cast<int32_t>(entry.interval);
    Reset(me);
    return 1;
  }
  return 0;
}

// Receives one object found by the tick's search. Players other than the anchor go on the list
// that Spawn keeps its distance from; one that gets no list node isn't counted either.
OM_Word AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  InstantAirActionData& me = Me();
  scriptNoteSender();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  if (hit->kind & OBJ_KIND_PLAYER) {
    if (hit->owner == me.anchor) return 0;
    if (!instantListPush(&me.players, &me.freeNodes, hit->owner)) return 0;
    ++me.playersNear;
  } else {
    // Counts hits whichever generator made them, so the ceiling applies to the area and not to
    // this generator's own units.
    ++me.othersNear;
  }
  return 0;
}

// Gives up without a unit if no ring point is found or creation fails. The block and the unit id
// are locals passed by address, so receivers may use those addresses only during the send.
void Spawn(InstantAirActionData& me, const InstantAirKind& kind, const GameObject3D* anchor) {
  const int32_t centre[3] = {anchor->object.x, anchor->object.y, anchor->object.z};
  int32_t at[3];
  if (!instantRingPoint(centre, kRingReach, me.players, kPlayerKeepOff, false, &at[0], &at[2])) return;
  at[1] = HeightAt(at[0], at[2]) + kind.heightOffset;
  uint32_t block[19] = {};
  kind.fillBlock(me, at, block);
  ObjectId unit = kind.create(*kind.unitClassId);
  if (unit == OM_NO_OBJECT) return;
  missionSend(unit, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  instantAddToCollision(unit);
  if (kind.runPostCreate) missionSend(unit, OMSlot::PostCreate);
  _OM_MakeActive(unit);
  missionSend(unit, OMSlot::SetSecondaryTarget, me.anchor);
  missionSend(me.head.owner, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&unit));
}

}  // namespace

// Works in two steps: one tick starts a search, the next weighs its counts. With mostNear 2, a
// count of 1 asks the owner for a spawn, while a count of 2 falls through to the chance of a new
// search.
OM_Word instantAirTick(const InstantAirKind& kind) {
  InstantAirActionData& me = Me();
  scriptNoteSender();
  const GameObject3D* anchor = scriptObject3DOf(me.anchor);
  if (!anchor) {
    OM_DelayKillMe_(missionMyId(), 0);
    return 0;
  }
  const int32_t pending = me.searchPending;
  // Cleared before the owner is asked, so a refusal isn't retried until another search has run.
  me.searchPending = 0;
  if (pending && me.othersNear < me.mostNear) {
    // A refused or failed spawn ends the tick as a spawn does.
    if (missionSend(me.head.owner, OMSlot::Command, INSTANT_MAY_SPAWN)) Spawn(me, kind, anchor);
    return 0;
  }
  if (instantChanceSearch(me.threshold)) {
    lookInAreaForTypesEx_(&anchor->object.x, missionMyId(), nullptr, kSearchRange, kind.searchKinds, nullptr);
    // Clearing comes after the search call, so the counts rely on hits arriving as later messages;
    // a hit delivered inside the call would be wiped.
    instantListRelease(&me.players, &me.freeNodes);
    me.othersNear = me.playersNear = 0;
    me.searchPending = 1;
  }
  return 0;
}

namespace {

OM_Word Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantAirActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantPoolFree(&me.nodes, &me.freeNodes);
  // The list's nodes belonged to the pool just freed.
  me.players = nullptr;
  return 0;
}

}  // namespace

void instantAirInitHandlers(const InstantAirKind* kind) {
  // Comes before the assignments, so the slots set below have the last word.
  OM_InitFunctionTable_(kind->objectClass);
  OM_Handler* h = kind->objectClass->handlers;
  h[OMSlot::Create] = Create;
  h[OMSlot::Setup] = Setup;
  h[OMSlot::Command] = Command;
  h[OMSlot::AreaScanHit] = AreaScanHit;
  h[OMSlot::AI] = kind->ai;
  h[OMSlot::Kill] = Kill;
}
