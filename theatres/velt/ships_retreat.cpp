// shipsretreat: leads a formation of ships along a route of waypoints,
// spacing them by the largest ship and pacing them by the slowest; a sunk
// leader is followed by the next living ship, and once every member of a
// second group is destroyed the ships are sent on again. That group's
// losses are passed on to the owner.
#include <initializer_list>

#include "pel/scene/object.h"

#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

enum : OM_Word { kTurnOrder = 1, kRouteEnd = 3, kSpacing = 4, kSpeed = 5 };
constexpr int32_t kSlowestStart = 2000000;

struct ShipsRetreatData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup ships;      // A: the first leads at the start
  ObjectGroup escortees;  // B: its loss sends the ships on
  ObjectGroup waypoints;  // C: in order
  int32_t waypointEntry;  // into C; never past C's count
  int32_t leaderEntry;    // into A; A's count when no ship is left to lead
  uint32_t groupBMask;
  uint32_t livingMask;
  int16_t livingShips;
  int16_t groupBLeft;
};

ShipsRetreatData& Me() { return scriptMy<ShipsRetreatData>(); }

ObjectId Leader() { return groupMemberAt(&Me().ships, Me().leaderEntry); }

// Runs f on every living ship in group A's order.
template <typename F>
void EachLiving(F f) {
  const ObjectGroup& a = Me().ships;
  for (uint16_t i = 0; i < a.count; ++i)
    if (a.members[i].bit & Me().livingMask) f(a.members[i].id);
}

void SendOnToCurrentWaypoint() {
  const ObjectId waypoint = groupMemberAt(&Me().waypoints, Me().waypointEntry);
  if (waypoint == OM_NO_OBJECT) return;  // the route is used up
  EachLiving([waypoint](ObjectId id) { missionSend(id, OMSlot::SetTarget, waypoint); });
}

OM_Word shipsretreat_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipsRetreatData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.ships, &me.escortees, &me.waypoints}) groupClear(g);
  return 1;
}

OM_Word shipsretreat_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  ShipsRetreatData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.ships, &me.escortees, &me.waypoints}) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  me.waypointEntry = 0;
  me.leaderEntry = 0;
  me.groupBMask = me.escortees.mask;
  me.livingMask = me.ships.mask;
  me.livingShips = static_cast<int16_t>(me.ships.count);
  me.groupBLeft = static_cast<int16_t>(me.escortees.count);
  return 0;
}

OM_Word shipsretreat_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipsRetreatData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.ships, &me.escortees, &me.waypoints}) groupFree(g);
  return 0;
}

// The slowest living ship's speed, in the formation's units, to every living
// ship.
void shipsretreat_MatchSpeed() {
  int32_t slowest = kSlowestStart;
  EachLiving([&slowest](ObjectId id) {
    const auto speed = static_cast<int32_t>(missionSend(id, OMSlot::MySpeed));
    if (speed < slowest) slowest = speed;
  });
  const auto value = static_cast<int16_t>(slowest / 256);
  EachLiving([value](ObjectId id) { missionSend(id, OMSlot::FormationOrder, kSpeed, static_cast<uint16_t>(value)); });
}

OM_Word shipsretreat_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipsRetreatData& me = Me();
  scriptNoteSender();
  int32_t largest = 0;
  for (uint16_t i = 0; i < me.ships.count; ++i) {
    auto* object = reinterpret_cast<GameObject3D*>(missionSend(me.ships.members[i].id, OMSlot::GetMain3DObject));
    const int32_t extent = object ? _pelGetMaxExtent(&object->object) : 0;
    if (extent > largest) largest = extent;
  }
  const auto spacing = static_cast<int16_t>(largest / 256);
  for (uint16_t i = 0; i < me.ships.count; ++i)
    missionSend(me.ships.members[i].id, OMSlot::FormationOrder, kSpacing, static_cast<uint16_t>(spacing));
  shipsretreat_MatchSpeed();
  return 0;
}

OM_Word shipsretreat_SetSecondaryTarget(OM_Word target, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  const ObjectId leader = Leader();
  EachLiving([leader, target](ObjectId id) {
    if (id != leader) missionSend(id, OMSlot::SetSecondaryTarget, target);
  });
  return 0;
}

// Order 1 goes out only when every living ship takes it now.
OM_Word shipsretreat_FormationOrder(OM_Word code, OM_Word value, OM_Word, OM_Word) {
  scriptNoteSender();
  const auto order = static_cast<uint8_t>(code);
  if (order == kTurnOrder) {
    bool refused = false;
    EachLiving([&refused](ObjectId id) {
      if (missionSend(id, OMSlot::OrderQuery) == 0) refused = true;
    });
    if (refused) return 0;
  }
  const auto v = static_cast<uint16_t>(value);
  EachLiving([order, v](ObjectId id) { missionSend(id, OMSlot::FormationOrder, order, v); });
  return 0;
}

// Whoever reports: the formation goes to the next waypoint; past the last
// one every ship is told the route is over, as often as it is asked.
OM_Word shipsretreat_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipsRetreatData& me = Me();
  scriptNoteSender();
  if (me.waypointEntry < me.waypoints.count) ++me.waypointEntry;
  if (me.waypointEntry >= me.waypoints.count) {
    EachLiving([](ObjectId id) { missionSend(id, OMSlot::FormationOrder, kRouteEnd, 0); });
    return 0;
  }
  SendOnToCurrentWaypoint();
  return 0;
}

// A sunk ship leaves the formation; a sunk leader hands the lead to the
// next living ship in group A's order.
void shipsretreat_ShipLost(uint32_t bit) {
  ShipsRetreatData& me = Me();
  const bool wasLeader = me.head.lastSender == Leader();
  me.livingMask &= ~bit;
  --me.livingShips;
  if (me.livingShips <= 0) {
    me.livingMask = 0;
    return;
  }
  if (!wasLeader) return;
  do ++me.leaderEntry;
  while (me.leaderEntry < me.ships.count && !(me.ships.members[me.leaderEntry].bit & me.livingMask));
  const ObjectId leader = Leader();
  if (leader == OM_NO_OBJECT) return;
  EachLiving([leader](ObjectId id) { missionSend(id, OMSlot::SetFormationLeader, leader); });
}

OM_Word shipsretreat_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  ShipsRetreatData& me = Me();
  scriptNoteSender();
  const uint32_t bit = me.head.lastSenderBit;
  if (bit & me.livingMask) shipsretreat_ShipLost(bit);
  if (bit & me.groupBMask) {
    missionRelay(me.head.owner, OMSlot::DestroyedReport, killer);
    if (--me.groupBLeft == 0) SendOnToCurrentWaypoint();
  }
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&shipsretreatClass);
  OM_Handler* h = shipsretreatClass.handlers;
  h[OMSlot::Create] = shipsretreat_Create;
  h[OMSlot::Setup] = shipsretreat_Setup;
  h[OMSlot::Kill] = shipsretreat_Kill;
  h[OMSlot::PostCreate] = shipsretreat_PostCreate;
  h[OMSlot::SetSecondaryTarget] = shipsretreat_SetSecondaryTarget;
  h[OMSlot::FormationOrder] = shipsretreat_FormationOrder;
  h[OMSlot::RouteFinished] = shipsretreat_RouteFinished;
  h[OMSlot::DestroyedReport] = shipsretreat_DestroyedReport;
}

}  // namespace

ObjectClass shipsretreatClass = {.name = "shipsretreat", .size = sizeof(ShipsRetreatData), .flags = 0, .init = Init};
