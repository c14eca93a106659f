// InstantLaserAction: the generator of laser designations. Each search
// draws which of the buildings it finds is designated next; a designation
// is made when fewer designators than the most-near number were found and
// the controller grants it.
#include "engine/objects/collision.h"
#include "engine/units/ground/laser_designated.h"
#include "engine/units/ground/static_pool.h"
#include "pel/scene/maths.h"
#include "theatres/instant_support.h"
#include "theatres/script_classes.h"

namespace {

// Designates buildings near the anchor, working from one area search to the next. AI asks for a
// search, AreaScanHit counts the designators and picks a target as the hits come in, and the
// following AI tick decides whether to designate it. The building is chosen by a number drawn from
// the count of the search before, so the first search after Setup only counts. A spawned
// designator is registered with the owning controller, which also grants each spawn.
constexpr int32_t kSearchRange = 4194304;
// Bits 3 and 15 (0x0008 + 0x8000), matching the kinds 3 and 15 that AreaScanHit tells apart.
constexpr uint16_t kSearchKinds = 0x8008;  // buildings and designators

uint16_t laserClassId = 0xFFFF;

InstantLaserActionData& Me() { return *static_cast<InstantLaserActionData*>(missionMyData()); }

OM_Word InstantLaserAction_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantLaserActionData& me = Me();
  scriptResetHead();
  groupClear(&me.members);
  me.anchor = OM_NO_OBJECT;
  me.interval = me.mostNear = me.searchPending = me.hitCount = me.designatorsNear = me.drawnIndex = 0;
  me.threshold = -1;
  me.target = nullptr;
  me.targetOwner = OM_NO_OBJECT;
  return 1;
}

OM_Word InstantLaserAction_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  InstantLaserActionData& me = Me();
  scriptNoteSender();
  groupFree(&me.members);
  instantReadGeneratorBlock(block, fromMission, &me.members, &me.interval, &me.mostNear, &me.anchor);
  // Derived from the interval, so it has to be worked out again wherever the interval changes, as
  // the generator entry does too.
  me.threshold = instantThreshold(me.interval);
  me.searchPending = me.hitCount = me.designatorsNear = me.drawnIndex = 0;
  me.target = nullptr;
  return 0;
}

OM_Word InstantLaserAction_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantLaserActionData& me = Me();
  scriptNoteSender();
  // Both commands read or write through out, so null is refused before the code is looked at.
  if (!out) return 0;
  if (code == INSTANT_ANCHOR) {
    *reinterpret_cast<ObjectId*>(out) = me.anchor;
    return 1;
  }
  if (code == INSTANT_GENERATOR_ENTRY) {
    const auto& entry = *reinterpret_cast<const InstantSpawnEntry*>(out);
    me.mostNear = static_cast<int32_t>(entry.mostNear);
    me.interval = static_cast<int32_t>(entry.interval);
    me.threshold = instantThreshold(me.interval);
    me.hitCount = me.designatorsNear = 0;
    return 1;
  }
  return 0;
}

OM_Word InstantLaserAction_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  InstantLaserActionData& me = Me();
  scriptNoteSender();
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  if (!hit) return 0;
  const uint8_t kind = hit->kind & OBJ_KIND_MASK;
  if (kind == 15) {
    ++me.designatorsNear;
  } else if (kind == 3) {
    // The hit that arrives at position (drawn index - 1) is the target.
    if (me.hitCount < me.drawnIndex) {
      // Overwritten by each building until drawnIndex of them have been counted. A draw of 2
      // stores the first hit, then the second, and ignores the third; a draw of 0 stores none.
      me.target = hit;
      // Kept apart from the pointer so that AI can test whether the owner lives without touching
      // an object that may be gone.
      me.targetOwner = hit->owner;
    }
    // Goes on counting past the target, because the next draw needs the full number of buildings.
    ++me.hitCount;
  }
  return 0;
}

void Designate(InstantLaserActionData& me) {
  const GameObject3D* t = me.target;
  // A static of the map is named by its place in the static list; any other
  // object by its own 3D object.
  const int32_t argument = staticKillArgument_(t);
  LaserDesignatedSetupBlock block{};
  block.x = t->object.x;
  block.y = t->object.y;
  block.z = t->object.z;
  block.side = 255;
  block.reporter = me.head.owner;
  block.designated = t->owner;
  // The argument is one more than the number stored: 8 becomes 7, while 0 or less becomes the
  // no-object mark.
  block.designated3D = argument > 0 ? static_cast<uint32_t>(argument - 1) : LASER_NO_3D_OBJECT;
  ObjectId unit = instantSpawn(laserClassId, &block);
  // Without a unit nothing is registered, so the controller's counts stay as they were.
  if (unit == OM_NO_OBJECT) return;
  missionSend(me.head.owner, OMSlot::Command, INSTANT_REGISTER_UNIT, reinterpret_cast<OM_Word>(&unit));
}

OM_Word InstantLaserAction_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  InstantLaserActionData& me = Me();
  scriptNoteSender();
  const GameObject3D* anchor = scriptObject3DOf(me.anchor);
  // A generator without its anchor has nothing to search round and asks for its own removal.
  if (!anchor) {
    OM_DelayKillMe_(missionMyId(), 0);
    return 0;
  }
  // Evaluates the search asked for on an earlier tick. The flag is cleared first, so each search
  // leads to one attempt at most, whether or not it is granted.
  if (me.searchPending) {
    me.searchPending = 0;
    // A target whose owner died since the search is gone with it.
    if (me.target && !instantIsLiving(me.targetOwner)) me.target = nullptr;
    if (me.designatorsNear < me.mostNear && missionSend(me.head.owner, OMSlot::Command, INSTANT_MAY_SPAWN) &&
        me.target)
      Designate(me);
  }
  if (instantChanceSearch(me.threshold)) {
    lookInAreaForTypesEx_(&anchor->object.x, missionMyId(), nullptr, kSearchRange, kSearchKinds, nullptr);
    // Must come before hitCount is cleared: it still holds the previous search's buildings. A
    // count of 3 draws 0, 1 or 2.
    me.drawnIndex = me.hitCount > 0 ? static_cast<int32_t>(_pelRnd() % static_cast<uint32_t>(me.hitCount)) : 0;
    // Cleared after the search is asked for, so only hits delivered once this code has run are
    // counted.
    me.hitCount = 0;
    me.target = nullptr;
    me.designatorsNear = 0;
    me.searchPending = 1;
  }
  return 0;
}

OM_Word InstantLaserAction_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().members);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&InstantLaserActionClass);
  OM_Handler* h = InstantLaserActionClass.handlers;
  h[OMSlot::Create] = InstantLaserAction_Create;
  h[OMSlot::Setup] = InstantLaserAction_Setup;
  h[OMSlot::Command] = InstantLaserAction_Command;
  h[OMSlot::AreaScanHit] = InstantLaserAction_AreaScanHit;
  h[OMSlot::AI] = InstantLaserAction_AI;
  h[OMSlot::Kill] = InstantLaserAction_Kill;
  OM_GetClassRef_(&laserClassId, "LaserDesignated");
}

}  // namespace

ObjectClass InstantLaserActionClass = {
    .name = "InstantLaserAction", .size = sizeof(InstantLaserActionData), .flags = 0, .init = Init};
