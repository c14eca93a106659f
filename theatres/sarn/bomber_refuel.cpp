// bomber_refuel: a bomber lands to refuel. It is sent to its stand after
// landing; when it is there a second group sets off; when that group's
// route ends the bomber is cleared for take-off and then sent on. A member
// of the second group destroyed after the landing completes the primary
// objective; the group's route ending first, or the bomber lost, fails the
// mission.
#include <initializer_list>

#include "theatres/mission_objectives.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct BomberRefuelData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup bomber;       // A: its leader is the bomber
  ObjectGroup second;       // B: its leader is told to set off
  ObjectGroup secondGoal;   // C: its leader is the second group's destination
  ObjectGroup stand;        // D: its leader is the bomber's stand
  ObjectGroup onward;       // E: its leader is the bomber's next destination
  int32_t routeEnded;
  int32_t bomberLanded;
  int32_t secondHit;
  int32_t complete;
};

BomberRefuelData& Me() { return scriptMy<BomberRefuelData>(); }

#define REFUEL_GROUPS(me) \
  { &me.bomber, &me.second, &me.secondGoal, &me.stand, &me.onward }

void Report(OM_Word code) { missionSend(Me().head.owner, OMSlot::Command, code, 0); }
ObjectId TheBomber() { return groupFirstMember(&Me().bomber); }

OM_Word bomber_refuel_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptResetHead();
  for (ObjectGroup* g : REFUEL_GROUPS(me)) groupClear(g);
  return 1;
}

OM_Word bomber_refuel_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (ObjectGroup* g : REFUEL_GROUPS(me)) {
    groupFree(g);
    scriptReadGroup(b, g);
  }
  scriptReadOwner(b);
  me.routeEnded = me.bomberLanded = me.secondHit = me.complete = 0;
  return 0;
}

OM_Word bomber_refuel_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  for (ObjectGroup* g : REFUEL_GROUPS(me)) groupFree(g);
  return 0;
}

OM_Word bomber_refuel_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  if (!groupHasSender(&me.bomber)) return 0;
  me.bomberLanded = 1;
  if (me.secondHit) {
    Report(SCRIPT_PRIMARY_COMPLETE);
    me.complete = 1;
    return 0;
  }
  missionSend(TheBomber(), OMSlot::AssignRunway, groupFirstMember(&me.stand));
  return 0;
}

OM_Word bomber_refuel_TaxiComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  if (groupHasSender(&me.bomber))
    missionSend(groupFirstMember(&me.second), OMSlot::SetTarget, groupFirstMember(&me.secondGoal));
  return 0;
}

OM_Word bomber_refuel_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  if (!groupHasSender(&me.second)) return 0;
  missionSend(TheBomber(), OMSlot::TakeOffMessage);
  if (!me.complete) Report(SCRIPT_MISSION_FAILED);
  me.routeEnded = 1;
  return 0;
}

OM_Word bomber_refuel_TakeOffComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  if (groupHasSender(&me.bomber)) missionSend(TheBomber(), OMSlot::SetTarget, groupFirstMember(&me.onward));
  return 0;
}

OM_Word bomber_refuel_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  BomberRefuelData& me = Me();
  scriptNoteSender();
  if (me.routeEnded) return 0;
  if (groupHasSender(&me.bomber)) {
    if (!me.complete) Report(SCRIPT_MISSION_FAILED);
  } else if (groupHasSender(&me.second)) {
    me.secondHit = 1;
    if (me.bomberLanded) Report(SCRIPT_PRIMARY_COMPLETE);
  }
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&bomber_refuelClass);
  OM_Handler* h = bomber_refuelClass.handlers;
  h[OMSlot::Create] = bomber_refuel_Create;
  h[OMSlot::Setup] = bomber_refuel_Setup;
  h[OMSlot::Kill] = bomber_refuel_Kill;
  h[OMSlot::LandingComplete] = bomber_refuel_LandingComplete;
  h[OMSlot::TaxiComplete] = bomber_refuel_TaxiComplete;
  h[OMSlot::TakeOffComplete] = bomber_refuel_TakeOffComplete;
  h[OMSlot::RouteFinished] = bomber_refuel_RouteFinished;
  h[OMSlot::DestroyedReport] = bomber_refuel_DestroyedReport;
}

}  // namespace

ObjectClass bomber_refuelClass = {.name = "bomber_refuel", .size = sizeof(BomberRefuelData), .flags = 0, .init = Init};
