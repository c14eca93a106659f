// bombwayform: leads a formation of bombers or transports along a route of
// waypoints. It hands out the formation places, moves the whole formation on
// when a bomber finishes its leg, passes secondary targets on, keeps track of
// the living bombers and appoints a new leader when the leader is lost,
// spaces out landing approaches and relays the formation's reports.
#include <initializer_list>

#include "theatres/mission.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr int32_t kApproachSpacing = 80000;  // ms between two granted approaches
constexpr int kPlaces = 9;

// Formation places by position in group A, for large, middling and small
// formations; bombers past the table's ninth place get place 0.
constexpr uint32_t kPlacesLarge[kPlaces] = {3, 3, 3, 2, 2, 2, 1, 1, 1};
constexpr uint32_t kPlacesMiddle[kPlaces] = {1, 1, 1, 2, 2, 2, 0, 0, 0};

struct BombwayformData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup bombers;    // A: in formation order; the first is the initial leader
  ObjectGroup route;      // B: waypoints in order
  ObjectGroup landing;    // C: landing relay targets (the first is used)
  ObjectGroup reports;    // D: report relay targets
  uint32_t livingMask;    // the living bombers' bits
  int16_t livingCount;
  int32_t leaderCursor;   // into A: the current leader; A's count when none lives
  int32_t waypointCursor; // into B; B's count once the route is used up
  int32_t landingCursor;  // into C; never moves
  int32_t approachTimer;  // ms; 0 lets the next approach start
};

BombwayformData& Me() { return scriptMy<BombwayformData>(); }

ObjectId Leader() { return groupMemberAt(&Me().bombers, Me().leaderCursor); }

bool Living(uint32_t bit) { return (bit & Me().livingMask) != 0; }

// Sends a message to every living bomber (optionally leaving one out), as
// this object or, relayed, as the sender of the message being handled.
template <typename Send>
void EachLiving(ObjectId except, Send send) {
  const ObjectGroup& a = Me().bombers;
  for (int32_t i = 0; i < a.count; ++i)
    if (Living(a.members[i].bit) && a.members[i].id != except) send(a.members[i].id);
}

// Passes the message being handled on to every member of group D, the
// sender kept.
void RelayToReports(int slot, OM_Word a, OM_Word b = 0, OM_Word c = 0, OM_Word d = 0) {
  const ObjectGroup& g = Me().reports;
  for (int32_t i = 0; i < g.count; ++i) missionRelay(g.members[i].id, slot, a, b, c, d);
}

// Takes the sender, a living bomber, out of the formation; a lost leader is
// followed by the next living bomber in formation order, whom every living
// bomber hears of as if from the lost one.
void bombwayformRemove(uint32_t bit) {
  BombwayformData& me = Me();
  const bool wasLeader = me.head.lastSender == Leader();
  me.livingMask ^= bit;
  --me.livingCount;
  if (me.livingCount <= 0) {
    me.livingMask = 0;
    if (wasLeader) me.leaderCursor = me.bombers.count;
    return;
  }
  if (!wasLeader) return;
  while (me.leaderCursor < me.bombers.count && !Living(me.bombers.members[me.leaderCursor].bit)) ++me.leaderCursor;
  const ObjectId leader = Leader();
  if (leader == OM_NO_OBJECT) return;
  EachLiving(OM_NO_OBJECT, [leader](ObjectId id) { missionRelay(id, OMSlot::SetFormationLeader, leader); });
}

OM_Word bombwayform_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : {&me.bombers, &me.route, &me.landing, &me.reports}) groupClear(g);
  return 1;
}

OM_Word bombwayform_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : {&me.bombers, &me.route, &me.landing, &me.reports}) scriptReadGroup(b, g);
  scriptReadOwner(b);
  me.livingMask = me.bombers.mask;
  me.livingCount = static_cast<int16_t>(me.bombers.count);
  me.leaderCursor = 0;
  me.waypointCursor = 0;
  me.landingCursor = 0;
  me.approachTimer = 0;
  return 0;
}

OM_Word bombwayform_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : {&me.bombers, &me.route, &me.landing, &me.reports}) groupFree(g);
  return 0;
}

// Formation places by the number of living bombers at the first tick.
OM_Word bombwayform_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  const uint32_t* places = me.livingCount > 6 ? kPlacesLarge : me.livingCount >= 4 ? kPlacesMiddle : nullptr;
  for (int32_t i = 0; i < me.bombers.count; ++i) {
    const uint32_t place = places && i < kPlaces ? places[i] : 0;
    missionSend(me.bombers.members[i].id, OMSlot::FormationOrder, 1, place);
  }
  return 0;
}

// A bomber asks to start its landing approach: granted when no other
// approach holds the timer.
OM_Word bombwayform_IlsApproach(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  if (me.approachTimer != 0) return 0;
  me.approachTimer = kApproachSpacing;
  return 1;
}

OM_Word bombwayform_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  if (me.approachTimer <= 0) me.approachTimer = 0;
  else me.approachTimer -= *missionGameLink[0];
  return 0;
}

OM_Word bombwayform_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  me.approachTimer = 0;
  const ObjectId target = groupMemberAt(&me.landing, me.landingCursor);
  if (target != OM_NO_OBJECT) missionRelay(target, OMSlot::LandingComplete);
  return 0;
}

// A living bomber at the end of its leg moves the whole formation on to the
// next waypoint (0xFFFF once the route is used up); anyone else's finished
// route is passed on to the landing relay.
OM_Word bombwayform_RouteFinished(OM_Word report, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  if (!Living(me.head.lastSenderBit)) {
    const ObjectId target = groupMemberAt(&me.landing, me.landingCursor);
    if (target != OM_NO_OBJECT) missionRelay(target, OMSlot::RouteFinished, report);
    return 0;
  }
  if (me.waypointCursor < me.route.count) ++me.waypointCursor;
  const ObjectId waypoint = groupMemberAt(&me.route, me.waypointCursor);
  EachLiving(OM_NO_OBJECT, [waypoint](ObjectId id) { missionSend(id, OMSlot::SetTarget, waypoint); });
  return 0;
}

OM_Word bombwayform_SetSecondaryTarget(OM_Word target, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  const ObjectId leader = Leader();
  EachLiving(leader, [target](ObjectId id) { missionSend(id, OMSlot::SetSecondaryTarget, target); });
  if (me.livingCount == 1) missionSend(leader, OMSlot::LeaderLost);
  return 0;
}

OM_Word bombwayform_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  RelayToReports(OMSlot::DestroyedReport, source);
  if (Living(me.head.lastSenderBit)) bombwayformRemove(me.head.lastSenderBit);
  if (me.livingCount == 1) missionSend(Leader(), OMSlot::FormationOrder, 2, 0);
  return 0;
}

OM_Word bombwayform_LeaderLost(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombwayformData& me = Me();
  scriptNoteSender();
  const ObjectId sender = me.head.lastSender;
  RelayToReports(OMSlot::LeaderLost, 0);
  if (Living(me.head.lastSenderBit)) bombwayformRemove(me.head.lastSenderBit);
  if (me.livingCount == 1 && me.approachTimer == 0) missionSend(Leader(), OMSlot::FormationOrder, 2, 0);
  missionSend(sender, OMSlot::SetFormationLeader, me.livingCount > 0 ? Leader() : OM_NO_OBJECT);
  return 0;
}

OM_Word bombwayform_BomberReport(OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  scriptNoteSender();
  RelayToReports(OMSlot::BomberReport, a, b, c, d);
  return 0;
}

void bombwayformInit() {
  OM_InitFunctionTable_(&bombwayformClass);
  OM_Handler* h = bombwayformClass.handlers;
  h[OMSlot::Create] = bombwayform_Create;
  h[OMSlot::Setup] = bombwayform_Setup;
  h[OMSlot::Kill] = bombwayform_Kill;
  h[OMSlot::PostCreate] = bombwayform_PostCreate;
  h[OMSlot::IlsApproach] = bombwayform_IlsApproach;
  h[OMSlot::AI] = bombwayform_AI;
  h[OMSlot::LandingComplete] = bombwayform_LandingComplete;
  h[OMSlot::RouteFinished] = bombwayform_RouteFinished;
  h[OMSlot::SetSecondaryTarget] = bombwayform_SetSecondaryTarget;
  h[OMSlot::DestroyedReport] = bombwayform_DestroyedReport;
  h[OMSlot::LeaderLost] = bombwayform_LeaderLost;
  h[OMSlot::BomberReport] = bombwayform_BomberReport;
}

}  // namespace

ObjectClass bombwayformClass = {.name = "bombwayform", .size = sizeof(BombwayformData), .flags = 0,
                                .init = bombwayformInit};
