// shipwayform: leads a formation of ships along a route of waypoints. The
// spacing follows the largest ship and the speed the slowest; secondary
// targets and formation orders are passed on, and a sunk leader is followed
// by the next living ship.
#include <climits>

#include "pel/scene/object.h"

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

enum : OM_Word { kTurnOrder = 1, kRouteEnd = 3, kSpacing = 4, kSpeed = 5 };

struct ShipwayformData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup ships;       // A: in formation order; the first is the initial leader
  ObjectGroup waypoints;   // B: in order
  int32_t waypointCursor;  // into B; B's count once the route is used up
  int32_t leaderCursor;    // into A; A's count when no ship lives
  uint32_t livingMask;
  int16_t livingCount;
};

ShipwayformData& Me() { return scriptMy<ShipwayformData>(); }

ObjectId Leader() { return groupMemberAt(&Me().ships, Me().leaderCursor); }

// Runs f on every living ship in formation order until it answers false.
template <typename F>
void EachLiving(F f) {
  const ObjectGroup& a = Me().ships;
  for (int32_t i = 0; i < a.count; ++i)
    if ((a.members[i].bit & Me().livingMask) && !f(a.members[i].id)) return;
}

OM_Word shipwayform_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipwayformData& me = Me();
  scriptResetHead();
  groupClear(&me.ships);
  groupClear(&me.waypoints);
  return 1;
}

OM_Word shipwayform_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  ShipwayformData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.ships);
  scriptReadGroup(b, &me.waypoints);
  scriptReadOwner(b);
  me.waypointCursor = 0;
  me.leaderCursor = 0;
  me.livingMask = me.ships.mask;
  me.livingCount = static_cast<int16_t>(me.ships.count);
  return 0;
}

OM_Word shipwayform_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipwayformData& me = Me();
  scriptNoteSender();
  groupFree(&me.ships);
  groupFree(&me.waypoints);
  return 0;
}

// At the first tick: the spacing of the largest ship and the speed of the
// slowest, each to every living ship as a 16-bit value in units of 256, as
// the ships take them (a ship multiplies the value by 256: a speed of 12300
// sent whole would order 3 million).
OM_Word shipwayform_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  int32_t largest = 0;
  EachLiving([&largest](ObjectId id) {
    auto* object = reinterpret_cast<GameObject3D*>(missionSend(id, OMSlot::GetMain3DObject));
    const int32_t extent = object ? _pelGetMaxExtent(&object->object) : 0;
    if (extent > largest) largest = extent;
    return true;
  });
  EachLiving([largest](ObjectId id) {
    missionSend(id, OMSlot::FormationOrder, kSpacing, static_cast<uint16_t>(largest / 256));
    return true;
  });
  int32_t slowest = INT32_MAX;
  EachLiving([&slowest](ObjectId id) {
    const auto speed = static_cast<int32_t>(missionSend(id, OMSlot::MySpeed));
    if (speed < slowest) slowest = speed;
    return true;
  });
  EachLiving([slowest](ObjectId id) {
    missionSend(id, OMSlot::FormationOrder, kSpeed, static_cast<uint16_t>(slowest / 256));
    return true;
  });
  return 0;
}

// Whoever reports: the formation goes on to the next waypoint, and at the
// route's end every ship is told so (order 3), as often as it is asked.
OM_Word shipwayform_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipwayformData& me = Me();
  scriptNoteSender();
  if (me.waypointCursor < me.waypoints.count) ++me.waypointCursor;
  if (me.waypointCursor >= me.waypoints.count) {
    EachLiving([](ObjectId id) {
      missionSend(id, OMSlot::FormationOrder, kRouteEnd, 0);
      return true;
    });
    return 0;
  }
  const ObjectId waypoint = me.waypoints.members[me.waypointCursor].id;
  EachLiving([waypoint](ObjectId id) {
    missionSend(id, OMSlot::SetTarget, waypoint);
    return true;
  });
  return 0;
}

OM_Word shipwayform_SetSecondaryTarget(OM_Word target, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  const ObjectId leader = Leader();
  EachLiving([leader, target](ObjectId id) {
    if (id != leader) missionSend(id, OMSlot::SetSecondaryTarget, target);
    return true;
  });
  return 0;
}

// Order 1 asks the living ships in turn whether they take a turn order now
// and stops at the first that does not; other orders go to every living
// ship.
OM_Word shipwayform_FormationOrder(OM_Word order, OM_Word value, OM_Word, OM_Word) {
  scriptNoteSender();
  if (order == kTurnOrder) {
    EachLiving([](ObjectId id) { return missionSend(id, OMSlot::OrderQuery) != 0; });
    return 0;
  }
  EachLiving([order, value](ObjectId id) {
    missionSend(id, OMSlot::FormationOrder, order, value);
    return true;
  });
  return 0;
}

// A sunk ship leaves the formation; a sunk leader is followed by the next
// living ship in formation order, whom every living ship hears of.
OM_Word shipwayform_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipwayformData& me = Me();
  scriptNoteSender();
  const uint32_t bit = me.head.lastSenderBit;
  if (!(bit & me.livingMask)) return 0;
  const bool wasLeader = me.head.lastSender == Leader();
  me.livingMask ^= bit;
  --me.livingCount;
  if (me.livingCount <= 0) me.livingMask = 0;
  if (!wasLeader) return 0;
  while (me.leaderCursor < me.ships.count && !(me.ships.members[me.leaderCursor].bit & me.livingMask)) ++me.leaderCursor;
  const ObjectId leader = Leader();
  if (leader == OM_NO_OBJECT) return 0;
  EachLiving([leader](ObjectId id) {
    missionSend(id, OMSlot::SetFormationLeader, leader);
    return true;
  });
  return 0;
}

void shipwayformInit() {
  OM_InitFunctionTable_(&shipwayformClass);
  OM_Handler* h = shipwayformClass.handlers;
  h[OMSlot::Create] = shipwayform_Create;
  h[OMSlot::Setup] = shipwayform_Setup;
  h[OMSlot::Kill] = shipwayform_Kill;
  h[OMSlot::PostCreate] = shipwayform_PostCreate;
  h[OMSlot::RouteFinished] = shipwayform_RouteFinished;
  h[OMSlot::SetSecondaryTarget] = shipwayform_SetSecondaryTarget;
  h[OMSlot::FormationOrder] = shipwayform_FormationOrder;
  h[OMSlot::DestroyedReport] = shipwayform_DestroyedReport;
}

}  // namespace

ObjectClass shipwayformClass = {.name = "shipwayform", .size = sizeof(ShipwayformData), .flags = 0,
                                .init = shipwayformInit};
